/*
 * Fills a table with the SDL2_mixer calls the sound backend makes and hands out one shared copy of
 * it. A page build takes the linked functions; any other build looks them up by name in the
 * library at the first call.
 */
#include "MixerLibrary.h"

#ifndef __EMSCRIPTEN__
#include "platform/engine/LibraryCalls.h"
#endif

namespace bv::desktop {

const MixerLibrary* MixerLibrary::Load(std::string* error) {
#ifdef __EMSCRIPTEN__
  (void)error;
  // The initialisers go by position, so they must keep the order of the fields in MixerLibrary.
  static const MixerLibrary linked{Mix_OpenAudio,    Mix_QuerySpec,        Mix_AllocateChannels, Mix_QuickLoad_RAW,
                                   Mix_FreeChunk,    Mix_PlayChannelTimed, Mix_HaltChannel,      Mix_Playing,
                                   Mix_Volume,       Mix_CloseAudio};
  return &linked;
#else
  static std::string failure;
  // The initialiser runs once, so a failed load is not tried again; `failure` is static too, so
  // every later call can still report the reason.
  static const MixerLibrary* const loaded = []() -> const MixerLibrary* {
    static MixerLibrary calls;
    const bool ok = LoadLibraryCalls("libSDL2_mixer-2.0.so.0", "SDL2_mixer", failure, [](auto bind) {
      bind(calls.OpenAudio, "Mix_OpenAudio");
      bind(calls.QuerySpec, "Mix_QuerySpec");
      bind(calls.AllocateChannels, "Mix_AllocateChannels");
      bind(calls.QuickLoad_RAW, "Mix_QuickLoad_RAW");
      bind(calls.FreeChunk, "Mix_FreeChunk");
      bind(calls.PlayChannelTimed, "Mix_PlayChannelTimed");
      bind(calls.HaltChannel, "Mix_HaltChannel");
      bind(calls.Playing, "Mix_Playing");
      bind(calls.Volume, "Mix_Volume");
      bind(calls.CloseAudio, "Mix_CloseAudio");
    });
    return ok ? &calls : nullptr;
  }();
  if (!loaded && error) *error = failure;
  return loaded;
#endif
}

}  // namespace bv::desktop
