#pragma once

#include "platform/audio/AudioBackend.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;

namespace bv::desktop {

// The desktop sound backend: SDL2_mixer with a small buffer, every clip synthesised by
// SoundSynth when the device opens. Each playing source holds one mixer channel; a muted source
// plays on a channel at volume 0, so unmuting it mid-sound makes it audible from there on.
class MixerAudio : public AudioBackend {
 public:
  struct Def {
    int sampleRate = 44100;
    int bufferSamples = 512;
  };

  // Opens the audio device (SDL's audio subsystem must be initialised). Null with the reason in
  // `error` when there is no device; the game then runs silent on the headless recorder.
  static std::unique_ptr<MixerAudio> Open(const Def& def, std::string* error);
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  void Play(const SoundSource& source) override;
  void Stop(const SoundSource& source) override;
  void SetMute(const SoundSource& source, bool mute) override;
  void Forget(const SoundSource& source) override;

 private:
  struct Clip {
    std::vector<std::uint8_t> bytes;  // in the device's format; the chunk points into it
    Mix_Chunk* chunk = nullptr;
  };
  MixerAudio() = default;
  // The channel `source` plays on, or -1 when it has none or its sound has ended.
  int ChannelOf(const SoundSource& source) const;
  int FreeChannel();
  static int VolumeOf(const SoundSource& source, bool muted);

  std::map<std::string, Clip> bank_;
  std::vector<const SoundSource*> owner_;  // by channel
  std::unordered_map<const SoundSource*, int> channel_;
  std::set<std::string> reportedMissing_;
};

}  // namespace bv::desktop
