#pragma once

#include "SoundSynth.h"
#include "SoundWorker.h"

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

struct MixerLibrary;

// The desktop sound backend: SDL2_mixer with a small buffer, every clip made by a SoundWorker
// while the game already runs. Each playing source holds one mixer channel; a muted source plays
// on a channel at volume 0, so unmuting it mid-sound makes it audible from there on.
//
// A sound asked for before its clip is ready (or before the device is open) is held and starts
// when the clip is: a loop (the music) whenever that is, a one-shot only if it is at most
// kLateAtMost late, since a click or a jump heard later than that no longer goes with what made
// it. The game never learns which: what it plays, and so every trace, is the same whether a clip
// was ready or not.
class MixerAudio : public AudioBackend {
 public:
  static constexpr double kLateAtMost = 0.25;  // seconds

  struct Def {
    int sampleRate = 44100;
    int bufferSamples = 512;
    std::string cacheDir;  // where rendered clips are kept between sessions (SoundCache); empty: nowhere
    SoundWorker::Render render = [](const std::string& clip, int rate, StopFlag stop) {
      return SoundSynth::Make(clip, rate, stop);
    };
  };

  // Takes the game's sounds at once; they are held until Open has the device.
  explicit MixerAudio(Def def);
  // Starts SDL's audio, loads SDL2_mixer (MixerLibrary), opens the device and starts making the
  // clips; the sounds held so far start as their clips are ready. Opening takes a while (the
  // mixer's libraries, the sound server, the worker's start), so the window calls it once its
  // first frame is on screen. False with the
  // reason in `error` when there is no device; the game then runs silent on the headless recorder.
  bool Open(std::string* error);
  // Stops the clip being made (within a note) and closes the device.
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  void Play(const SoundSource& source) override;
  void Stop(const SoundSource& source) override;
  void SetMute(const SoundSource& source, bool mute) override;
  void Forget(const SoundSource& source) override;

  // Takes the clips made since the last call and starts the sounds held for them; `realSeconds`
  // is the time since the last call, counted before the device is open too, so that a one-shot
  // asked for then is as late as it really is. Every frame calls it, at the engine's outside-work
  // step.
  void Update(double realSeconds);
  bool Ready(const std::string& clip) const;

 private:
  struct Clip {
    std::vector<std::uint8_t> bytes;  // in the device's format; the chunk points into it
    Mix_Chunk* chunk = nullptr;       // null: the clip could not be made, its sounds stay silent
  };
  struct Held {
    const SoundSource* source;
    double askedAt;
  };
  void Start(const SoundSource& source, Mix_Chunk* chunk);
  void Release(const SoundSource& source);
  // The channel `source` plays on, or -1 when it has none or its sound has ended.
  int ChannelOf(const SoundSource& source) const;
  int FreeChannel();
  static int VolumeOf(const SoundSource& source, bool muted);

  std::map<std::string, Clip> bank_;  // the clips made so far
  std::vector<Held> held_;            // sounds asked for before their clip was made
  double clock_ = 0;                  // the real seconds Update has been told of
  std::vector<const SoundSource*> owner_;  // by channel
  std::unordered_map<const SoundSource*, int> channel_;
  std::set<std::string> reportedMissing_;
  std::vector<std::string> problems_;
  Def def_;
  int pump_ = -1;
  const MixerLibrary* mix_ = nullptr;     // null until the device is open
  std::unique_ptr<SoundWorker> worker_;  // null until the device is open
};

}  // namespace bv::desktop
