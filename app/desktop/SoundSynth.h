#pragma once

#include <string>
#include <vector>

namespace bv::desktop {

// Makes every clip of the game's sound bank in code: short kitchen-toy effects (a wooden click,
// a coin, a spring bounce, a pot-lid clang, a cracker crunch...) and a gentle marimba loop for
// the music. Same name and rate, same samples.
class SoundSynth {
 public:
  // The clip names the scene's sound sources use ("click", "jump", "levelUp0", "music", ...).
  static const std::vector<std::string>& Clips();
  static bool Knows(const std::string& clip);
  // Mono samples from -1 to 1 at `sampleRate`; empty for an unknown clip. "music" is one whole
  // loop: its end runs straight into its start.
  static std::vector<float> Make(const std::string& clip, int sampleRate);
};

}  // namespace bv::desktop
