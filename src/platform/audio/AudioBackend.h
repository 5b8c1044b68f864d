#pragma once

namespace bv {

class SoundSource;

// Where sounds go: the desktop mixer, or the headless recorder. Sources are identified by
// pointer for as long as they live; Forget is called when one is freed.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void Play(const SoundSource& source) = 0;
  virtual void Stop(const SoundSource& source) = 0;
  virtual void SetMute(const SoundSource& source, bool mute) = 0;
  virtual void Forget(const SoundSource& source) = 0;

  // The backend in use; the headless recorder unless the app installs another.
  static AudioBackend& Current();
  static void Install(AudioBackend* backend);  // null: back to the headless recorder
};

}  // namespace bv
