#pragma once

#include <SDL_mixer.h>

#include <string>

namespace bv::desktop {

// The calls of SDL2_mixer the sound backend makes. On the desktop the library is loaded when the
// sound is first opened rather than at every start: with the decoders it brings (MIDI, trackers,
// MP3, FLAC, Opus, Vorbis) it maps some thirty libraries the game never uses, as its clips are
// its own samples, and mapping them would hold the window's first frame. A page links it in.
struct MixerLibrary {
  decltype(&Mix_OpenAudio) OpenAudio;
  decltype(&Mix_QuerySpec) QuerySpec;
  decltype(&Mix_AllocateChannels) AllocateChannels;
  decltype(&Mix_QuickLoad_RAW) QuickLoad_RAW;
  decltype(&Mix_FreeChunk) FreeChunk;
  decltype(&Mix_PlayChannelTimed) PlayChannelTimed;
  decltype(&Mix_HaltChannel) HaltChannel;
  decltype(&Mix_Playing) Playing;
  decltype(&Mix_Volume) Volume;
  decltype(&Mix_CloseAudio) CloseAudio;

  // The library's calls, loaded at the first call; null with `error` saying why it cannot be
  // used (the game then plays silent).
  static const MixerLibrary* Load(std::string* error);
};

}  // namespace bv::desktop
