/*
 * Turns clip names into bytes the device can play. Run takes the names one by one: cached or
 * freshly rendered samples go through ToInt16 and ToDevice, and the result joins finished_ until
 * TakeFinished collects it. A clip that fails is still delivered, with empty bytes and a text in
 * problems_. Both lists are shared between threads under mutex_.
 */
#include "SoundWorker.h"

#include "SoundSynth.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace bv::desktop {
namespace {

std::vector<std::int16_t> ToInt16(const std::vector<float>& mono) {
  std::vector<std::int16_t> s16(mono.size());
  // Clamped first, since a sample beyond full scale would not fit 16 bits: 1.5 becomes 32767 and
  // -1.5 becomes -32767.
  for (size_t i = 0; i < mono.size(); ++i)
    s16[i] = static_cast<std::int16_t>(std::lround(std::clamp(mono[i], -1.f, 1.f) * 32767.f));
  return s16;
}

// 16-bit mono samples to the device's format, through SDL's converter (which works on the
// caller's buffer alone, so any thread may use it).
bool ToDevice(const std::vector<std::int16_t>& s16, const SoundWorker::Device& d, std::vector<std::uint8_t>& out) {
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, d.rate, d.format, static_cast<Uint8>(d.channels), d.rate) < 0) return false;
  const size_t bytes = s16.size() * sizeof(std::int16_t);
  // SDL converts in place, so the buffer needs room for the largest stage: 200 bytes of mono going
  // to stereo float need 800.
  out.assign(bytes * static_cast<size_t>(std::max(cvt.len_mult, 1)), 0);
  std::memcpy(out.data(), s16.data(), bytes);
  cvt.buf = out.data();
  cvt.len = static_cast<int>(bytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) return false;
  out.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
  return true;
}

}  // namespace

SoundWorker::SoundWorker(std::vector<std::string> clips, Device device, SoundCache cache, Render render)
    : clips_(std::move(clips)), device_(device), cache_(std::move(cache)), render_(std::move(render)) {
#ifdef __EMSCRIPTEN__
  // A page has only its main thread (see TaskThreadWeb.cpp), so the clips are made here, at once.
  Run(StopFlag{&stopping_});
#else
  thread_ = std::thread([this] { Run(StopFlag{&stopping_}); });
#endif
}

SoundWorker::~SoundWorker() {
  // Set before the join, which would otherwise wait for every remaining clip.
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
}

void SoundWorker::Run(StopFlag stop) {
  // Below the game's own threads, so a machine with few cores draws the frames first.
  if (thread_.joinable()) SDL_SetThreadPriority(SDL_THREAD_PRIORITY_LOW);
  std::vector<std::string> order = clips_;
  std::stable_sort(order.begin(), order.end(),
                   [](const std::string& a, const std::string& b) { return SoundSynth::Seconds(a) < SoundSynth::Seconds(b); });
  for (const std::string& name : order) {
    if (stop.stop_requested()) return;
    const std::string recipe = SoundSynth::Recipe(name, device_.rate);
    std::optional<std::vector<std::int16_t>> samples = cache_.Load(name, recipe);
    if (!samples) {
      const std::vector<float> rendered = render_(name, device_.rate, stop);
      // A stopped render may be cut short, and storing it would keep the partial samples under a
      // valid recipe.
      if (stop.stop_requested()) return;
      samples = ToInt16(rendered);
      std::string error;
      if (!samples->empty() && !cacheFailed_ && !cache_.Store(name, recipe, *samples, &error)) {
        cacheFailed_ = true;
        Problem("the sound cache cannot keep the sounds, so they are made again at every start: " + error);
      }
    }
    Clip clip{name, {}};
    if (samples->empty() || !ToDevice(*samples, device_, clip.bytes)) {
      // A failed conversion can leave unconverted samples here.
      clip.bytes.clear();
      Problem("cannot prepare the sound \"" + name + "\": " + (samples->empty() ? "no samples" : SDL_GetError()));
    }
    // Held only for the append, so collecting never waits for a render. Problem takes the same
    // non-recursive mutex and must be called before this.
    std::lock_guard lock(mutex_);
    finished_.push_back(std::move(clip));
  }
}

void SoundWorker::Problem(std::string text) {
  std::lock_guard lock(mutex_);
  problems_.push_back(std::move(text));
}

std::vector<SoundWorker::Clip> SoundWorker::TakeFinished() {
  std::lock_guard lock(mutex_);
  // Leaves an empty list behind, so each clip is handed over once.
  return std::exchange(finished_, {});
}

std::vector<std::string> SoundWorker::TakeProblems() {
  std::lock_guard lock(mutex_);
  return std::exchange(problems_, {});
}

}  // namespace bv::desktop
