/*
 * Passes each call to the backend current at that moment, keeping the mute flag here; plays are
 * reported to the world even when muted.
 */
#include "platform/audio/SoundSource.h"

#include "platform/audio/AudioBackend.h"
#include "platform/engine/World.h"

namespace bv {

void SoundSource::Play() {
  world().ReportSoundPlayed(object(), mute_);
  AudioBackend::Current().Play(*this);
}

void SoundSource::Stop() { AudioBackend::Current().Stop(*this); }

void SoundSource::SetMute(bool mute) {
  mute_ = mute;
  AudioBackend::Current().SetMute(*this, mute);
}

void SoundSource::OnFreed() { AudioBackend::Current().Forget(*this); }

}  // namespace bv
