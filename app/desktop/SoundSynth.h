#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace bv::desktop {

// Whether the owner of a long render wants it to stop, looked at between notes. A plain flag,
// since clang's libc++ 14 has no std::stop_token.
struct StopFlag {
  const std::atomic<bool>* flag = nullptr;
  bool stop_requested() const { return flag && flag->load(std::memory_order_relaxed); }
};

// Makes every clip of the game's sound bank in code: short kitchen-toy effects (a wooden click,
// a coin, a spring bounce, a pot-lid clang, a cracker crunch...) and a gentle marimba loop for
// the music. Same name and rate, same samples. Each clip is written down as a score (its length,
// its notes and noises) which is then rendered: the score is cheap, the rendering is not.
class SoundSynth {
 public:
  // The clip names the scene's sound sources use ("click", "jump", "levelUp0", "music", ...).
  static const std::vector<std::string>& Clips();
  static bool Knows(const std::string& clip);
  // Mono samples from -1 to 1 at `sampleRate`; empty for an unknown clip. "music" is one whole
  // loop: its end runs straight into its start. Safe on any thread. Empty too when `stop` is
  // asked for meanwhile: it is looked at between notes, so a render ends within milliseconds.
  static std::vector<float> Make(const std::string& clip, int sampleRate, StopFlag stop = {});
  // The clip's score at `sampleRate` as bytes, with the version of the rendering: every number
  // that decides its samples, so equal recipes give equal samples and any change to a note
  // changes it. Cheap. Empty for an unknown clip.
  static std::string Recipe(const std::string& clip, int sampleRate);
  // The clip's length in seconds; 0 for an unknown clip. Cheap.
  static float Seconds(const std::string& clip);
};

}  // namespace bv::desktop
