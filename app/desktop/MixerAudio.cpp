#include "MixerAudio.h"

#include "MixerLibrary.h"

#include "platform/audio/SoundSource.h"
#include "platform/engine/FramePump.h"
#include "platform/log/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <dlfcn.h>
#include <utility>

namespace bv::desktop {
namespace {

constexpr int kFirstChannels = 24;

#ifdef __EMSCRIPTEN__
void QuietenAlsa() {}  // a page has neither ALSA nor dlopen
#else
void SayNothing(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card the ALSA library prints its own errors on the terminal (eight lines for a
// missing default device) before SDL gives up, and the game logs that it plays silent. SDL loads
// the library itself when it plays through ALSA; only then is its error output turned off.
void QuietenAlsa() {
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"))) set(SayNothing);
  dlclose(alsa);
}
#endif

}  // namespace

MixerAudio::MixerAudio(Def def)
    : def_(std::move(def)), pump_(FramePump::Add([this](double realSeconds) { Update(realSeconds); })) {}

bool MixerAudio::Open(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = SDL_GetError();
    return false;
  }
  QuietenAlsa();
  const MixerLibrary* mix = MixerLibrary::Load(error);
  if (!mix || mix->OpenAudio(def_.sampleRate, AUDIO_S16SYS, 2, def_.bufferSamples) != 0) {
    if (mix && error) *error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  mix_ = mix;
  SoundWorker::Device device;
  mix_->QuerySpec(&device.rate, &device.format, &device.channels);
  owner_.assign(static_cast<size_t>(mix_->AllocateChannels(kFirstChannels)), nullptr);
  worker_ = std::make_unique<SoundWorker>(SoundSynth::Clips(), device, SoundCache(def_.cacheDir), def_.render);
  return true;
}

MixerAudio::~MixerAudio() {
  FramePump::Remove(pump_);
  if (!worker_) return;
  worker_.reset();
  mix_->HaltChannel(-1);
  for (auto& [name, clip] : bank_)
    if (clip.chunk) mix_->FreeChunk(clip.chunk);
  mix_->CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  // Said at the end of the session: a line logged when it happened would stand in a trace at a
  // place that depends on how fast this machine made the clips.
  for (const std::string& problem : problems_) log::Error(problem);
}

void MixerAudio::Update(double realSeconds) {
  clock_ += realSeconds;
  if (!worker_) return;
  for (SoundWorker::Clip& made : worker_->TakeFinished()) {
    Clip& clip = bank_[made.name];
    clip.bytes = std::move(made.bytes);
    if (!clip.bytes.empty() && !(clip.chunk = mix_->QuickLoad_RAW(clip.bytes.data(), static_cast<Uint32>(clip.bytes.size()))))
      problems_.push_back("cannot prepare the sound \"" + made.name + "\": " + Mix_GetError());
  }
  for (std::string& problem : worker_->TakeProblems()) problems_.push_back(std::move(problem));
  std::erase_if(held_, [this](const Held& held) {
    auto it = bank_.find(held.source->clip);
    if (it == bank_.end()) return false;
    if (it->second.chunk && (held.source->loop || clock_ - held.askedAt <= kLateAtMost)) Start(*held.source, it->second.chunk);
    return true;
  });
}

bool MixerAudio::Ready(const std::string& clip) const {
  auto it = bank_.find(clip);
  return it != bank_.end() && it->second.chunk;
}

int MixerAudio::VolumeOf(const SoundSource& source, bool muted) {
  return muted ? 0 : static_cast<int>(std::lround(std::clamp(source.volume, 0.f, 1.f) * MIX_MAX_VOLUME));
}

int MixerAudio::ChannelOf(const SoundSource& source) const {
  auto it = channel_.find(&source);
  if (it == channel_.end()) return -1;
  const int ch = it->second;
  return owner_[static_cast<size_t>(ch)] == &source && mix_->Playing(ch) ? ch : -1;
}

int MixerAudio::FreeChannel() {
  for (size_t ch = 0; ch < owner_.size(); ++ch)
    if (!mix_->Playing(static_cast<int>(ch))) return static_cast<int>(ch);
  const size_t more = owner_.size() + 8;
  owner_.resize(static_cast<size_t>(mix_->AllocateChannels(static_cast<int>(more))), nullptr);
  return owner_.size() == more ? static_cast<int>(more - 8) : -1;
}

void MixerAudio::Release(const SoundSource& source) {
  std::erase_if(held_, [&source](const Held& held) { return held.source == &source; });
}

void MixerAudio::Play(const SoundSource& source) {
  if (!SoundSynth::Knows(source.clip)) {
    if (reportedMissing_.insert(source.clip).second)
      log::Error("the desktop sound bank has no clip \"" + source.clip + "\"; that sound stays silent");
    return;
  }
  Release(source);
  if (auto it = bank_.find(source.clip); it == bank_.end())
    held_.push_back({&source, clock_});
  else if (it->second.chunk)
    Start(source, it->second.chunk);
}

void MixerAudio::Start(const SoundSource& source, Mix_Chunk* chunk) {
  // A source plays from the start again on its own channel; otherwise it takes a free one. The
  // volume is set before the sound starts, so a muted source never leaks a first buffer.
  int ch = ChannelOf(source);
  if (ch >= 0) mix_->HaltChannel(ch);
  if (ch < 0) ch = FreeChannel();
  if (ch < 0) return;
  if (const SoundSource* previous = owner_[static_cast<size_t>(ch)]; previous && previous != &source) channel_.erase(previous);
  owner_[static_cast<size_t>(ch)] = &source;
  channel_[&source] = ch;
  mix_->Volume(ch, VolumeOf(source, source.mute()));
  mix_->PlayChannelTimed(ch, chunk, source.loop ? -1 : 0, -1);
}

void MixerAudio::Stop(const SoundSource& source) {
  Release(source);
  if (int ch = ChannelOf(source); ch >= 0) mix_->HaltChannel(ch);
}

void MixerAudio::SetMute(const SoundSource& source, bool mute) {
  if (int ch = ChannelOf(source); ch >= 0) mix_->Volume(ch, VolumeOf(source, mute));
}

void MixerAudio::Forget(const SoundSource& source) {
  Release(source);
  auto it = channel_.find(&source);
  if (it == channel_.end()) return;
  const int ch = it->second;
  if (owner_[static_cast<size_t>(ch)] == &source) {
    // A freed one-shot may ring out; a freed loop would never end.
    if (source.loop && mix_->Playing(ch)) mix_->HaltChannel(ch);
    owner_[static_cast<size_t>(ch)] = nullptr;
  }
  channel_.erase(it);
}

}  // namespace bv::desktop
