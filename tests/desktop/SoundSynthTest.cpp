#include "SoundSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <atomic>

namespace bv::desktop {
namespace {

constexpr int kRate = 22050;

float Rms(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
  to = std::min(to, s.size());
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return to > from ? static_cast<float>(std::sqrt(sum / static_cast<double>(to - from))) : 0.f;
}

const std::map<std::string, std::vector<float>>& Bank() {
  static const std::map<std::string, std::vector<float>> bank = [] {
    std::map<std::string, std::vector<float>> b;
    for (const std::string& clip : SoundSynth::Clips()) b[clip] = SoundSynth::Make(clip, kRate);
    return b;
  }();
  return bank;
}

// Audible, never clipped; effects are short and end in silence (no click when they stop).
TEST(DesktopSoundSynth, EveryClipIsAudibleUnclippedAndEffectsEndQuietly) {
  ASSERT_GE(Bank().size(), 20u);
  for (const auto& [clip, s] : Bank()) {
    ASSERT_FALSE(s.empty()) << clip;
    float peak = 0;
    for (float x : s) peak = std::max(peak, std::fabs(x));
    EXPECT_GT(peak, 0.3f) << clip;
    EXPECT_LE(peak, 1.f) << clip;
    EXPECT_GT(Rms(s), 0.02f) << clip;
    if (clip == "music") continue;
    EXPECT_LE(s.size(), static_cast<size_t>(2 * kRate)) << clip << " is long for an effect";
    EXPECT_LT(std::fabs(s.back()), 0.01f) << clip << " stops with a click";
  }
  EXPECT_TRUE(SoundSynth::Make("noSuchClip", kRate).empty());
}

// No two clips are the same sound: their waveforms barely correlate.
TEST(DesktopSoundSynth, NoTwoClipsSoundTheSame) {
  for (auto a = Bank().begin(); a != Bank().end(); ++a)
    for (auto b = std::next(a); b != Bank().end(); ++b) {
      const auto& x = a->second;
      const auto& y = b->second;
      const size_t n = std::min(x.size(), y.size());
      double xy = 0, xx = 0, yy = 0;
      for (size_t i = 0; i < n; ++i) xy += x[i] * y[i], xx += x[i] * x[i], yy += y[i] * y[i];
      const double correlation = xx > 0 && yy > 0 ? std::fabs(xy) / std::sqrt(xx * yy) : 0;
      EXPECT_LT(correlation, 0.9) << a->first << " and " << b->first << " are alike";
    }
}

// The music is a loop of some length whose end runs into its start without a jump.
TEST(DesktopSoundSynth, TheMusicLoopsWithoutASeam) {
  const std::vector<float>& music = Bank().at("music");
  EXPECT_GE(music.size(), static_cast<size_t>(10 * kRate));
  const float step = std::fabs(music.front() - music.back());
  float typical = 0;
  for (size_t i = 1; i < music.size(); ++i) typical = std::max(typical, std::fabs(music[i] - music[i - 1]));
  EXPECT_LE(step, typical) << "the loop jumps where it wraps";
  // Audible all the way through: no silent stretch of a second.
  for (size_t from = 0; from + kRate <= music.size(); from += kRate / 2) EXPECT_GT(Rms(music, from, from + kRate), 0.02f) << from;
}

// A clip's recipe is its own, changes with the rate, and reads the same every time; a render
// asked to stop gives nothing.
TEST(DesktopSoundSynth, EachClipHasARecipeOfItsOwnAndARenderStopsWhenAsked) {
  std::set<std::string> recipes;
  for (const std::string& clip : SoundSynth::Clips()) {
    const std::string recipe = SoundSynth::Recipe(clip, kRate);
    EXPECT_TRUE(recipes.insert(recipe).second) << clip << " has another clip's recipe";
    EXPECT_EQ(SoundSynth::Recipe(clip, kRate), recipe) << clip;
    EXPECT_NE(SoundSynth::Recipe(clip, 2 * kRate), recipe) << clip;
  }
  EXPECT_TRUE(SoundSynth::Recipe("noSuchClip", kRate).empty());
  const std::atomic<bool> stopped{true};
  EXPECT_TRUE(SoundSynth::Make("music", kRate, StopFlag{&stopped}).empty());
}

}  // namespace
}  // namespace bv::desktop
