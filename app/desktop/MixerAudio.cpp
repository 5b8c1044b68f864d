#include "MixerAudio.h"

#include "SoundSynth.h"

#include "platform/audio/SoundSource.h"
#include "platform/log/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace bv::desktop {
namespace {

constexpr int kFirstChannels = 24;

// Mono float samples to the device's format, through SDL's converter.
bool ToDevice(const std::vector<float>& mono, int rate, Uint16 format, int channels, std::vector<std::uint8_t>& out) {
  std::vector<Sint16> s16(mono.size());
  for (size_t i = 0; i < mono.size(); ++i)
    s16[i] = static_cast<Sint16>(std::lround(std::clamp(mono[i], -1.f, 1.f) * 32767.f));
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, rate, format, static_cast<Uint8>(channels), rate) < 0) return false;
  const size_t bytes = s16.size() * sizeof(Sint16);
  out.assign(bytes * static_cast<size_t>(std::max(cvt.len_mult, 1)), 0);
  std::memcpy(out.data(), s16.data(), bytes);
  cvt.buf = out.data();
  cvt.len = static_cast<int>(bytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) return false;
  out.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
  return true;
}

}  // namespace

std::unique_ptr<MixerAudio> MixerAudio::Open(const Def& def, std::string* error) {
  if (Mix_OpenAudio(def.sampleRate, AUDIO_S16SYS, 2, def.bufferSamples) != 0) {
    if (error) *error = Mix_GetError();
    return nullptr;
  }
  int rate = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  std::unique_ptr<MixerAudio> audio(new MixerAudio());
  for (const std::string& name : SoundSynth::Clips()) {
    Clip& clip = audio->bank_[name];
    if (!ToDevice(SoundSynth::Make(name, rate), rate, format, channels, clip.bytes) ||
        !(clip.chunk = Mix_QuickLoad_RAW(clip.bytes.data(), static_cast<Uint32>(clip.bytes.size())))) {
      if (error) *error = std::string("cannot prepare the sound \"") + name + "\": " + SDL_GetError();
      return nullptr;  // the destructor closes the device again
    }
  }
  audio->owner_.assign(static_cast<size_t>(Mix_AllocateChannels(kFirstChannels)), nullptr);
  return audio;
}

MixerAudio::~MixerAudio() {
  Mix_HaltChannel(-1);
  for (auto& [name, clip] : bank_)
    if (clip.chunk) Mix_FreeChunk(clip.chunk);
  Mix_CloseAudio();
}

int MixerAudio::VolumeOf(const SoundSource& source, bool muted) {
  return muted ? 0 : static_cast<int>(std::lround(std::clamp(source.volume, 0.f, 1.f) * MIX_MAX_VOLUME));
}

int MixerAudio::ChannelOf(const SoundSource& source) const {
  auto it = channel_.find(&source);
  if (it == channel_.end()) return -1;
  const int ch = it->second;
  return owner_[static_cast<size_t>(ch)] == &source && Mix_Playing(ch) ? ch : -1;
}

int MixerAudio::FreeChannel() {
  for (size_t ch = 0; ch < owner_.size(); ++ch)
    if (!Mix_Playing(static_cast<int>(ch))) return static_cast<int>(ch);
  const size_t more = owner_.size() + 8;
  owner_.resize(static_cast<size_t>(Mix_AllocateChannels(static_cast<int>(more))), nullptr);
  return owner_.size() == more ? static_cast<int>(more - 8) : -1;
}

void MixerAudio::Play(const SoundSource& source) {
  auto it = bank_.find(source.clip);
  if (it == bank_.end()) {
    if (reportedMissing_.insert(source.clip).second)
      log::Error("the desktop sound bank has no clip \"" + source.clip + "\"; that sound stays silent");
    return;
  }
  // A source plays from the start again on its own channel; otherwise it takes a free one. The
  // volume is set before the sound starts, so a muted source never leaks a first buffer.
  int ch = ChannelOf(source);
  if (ch >= 0) Mix_HaltChannel(ch);
  if (ch < 0) ch = FreeChannel();
  if (ch < 0) return;
  if (const SoundSource* previous = owner_[static_cast<size_t>(ch)]; previous && previous != &source) channel_.erase(previous);
  owner_[static_cast<size_t>(ch)] = &source;
  channel_[&source] = ch;
  Mix_Volume(ch, VolumeOf(source, source.mute()));
  Mix_PlayChannel(ch, it->second.chunk, source.loop ? -1 : 0);
}

void MixerAudio::Stop(const SoundSource& source) {
  if (int ch = ChannelOf(source); ch >= 0) Mix_HaltChannel(ch);
}

void MixerAudio::SetMute(const SoundSource& source, bool mute) {
  if (int ch = ChannelOf(source); ch >= 0) Mix_Volume(ch, VolumeOf(source, mute));
}

void MixerAudio::Forget(const SoundSource& source) {
  auto it = channel_.find(&source);
  if (it == channel_.end()) return;
  const int ch = it->second;
  if (owner_[static_cast<size_t>(ch)] == &source) {
    // A freed one-shot may ring out; a freed loop would never end.
    if (source.loop && Mix_Playing(ch)) Mix_HaltChannel(ch);
    owner_[static_cast<size_t>(ch)] = nullptr;
  }
  channel_.erase(it);
}

}  // namespace bv::desktop
