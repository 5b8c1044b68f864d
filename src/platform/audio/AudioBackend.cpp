/*
 * Holds the one installed backend pointer, unowned, and falls back to the headless recorder while
 * it is null; Current looks afresh each call.
 */
#include "platform/audio/AudioBackend.h"

#include "platform/audio/HeadlessAudio.h"

namespace bv {
namespace {

AudioBackend*& installed() {
  static AudioBackend* backend = nullptr;
  return backend;
}

}  // namespace

AudioBackend& AudioBackend::Current() {
  AudioBackend* backend = installed();
  return backend ? *backend : HeadlessAudio::Shared();
}

void AudioBackend::Install(AudioBackend* backend) { installed() = backend; }

}  // namespace bv
