#include "SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <variant>

namespace bv::desktop {
namespace {

constexpr float kTwoPi = 6.28318531f;

float Midi(float note) { return 440.f * std::pow(2.f, (note - 69.f) / 12.f); }

// One pitched voice: a fast attack, an exponential fall with time constant `decay`, and a short
// fade at the end of `length` so no note ends in a click.
struct Voice {
  float start = 0, length = 0.2f;
  float freq = 440, endFreq = 0;  // endFreq 0: no glide
  float amp = 0.5f;
  float attack = 0.004f, decay = 0.1f;
  float h2 = 0, h3 = 0, h4 = 0;              // weights of the 2nd to 4th harmonics
  float vibratoHz = 0, vibratoSemitones = 0;
  float tremoloHz = 0, tremoloDepth = 0;     // depth 0..1
};

// Filtered noise: `bright` (0..1) is the cut-off of a one-pole low-pass, gliding to `endBright`;
// a high-passed hiss keeps only what the low-pass takes away.
struct Hiss {
  float start = 0, length = 0.1f;
  float amp = 0.3f;
  float attack = 0.001f, decay = 0.03f;
  float bright = 0.5f, endBright = -1;  // endBright < 0: no glide
  bool highPass = false;
  std::uint32_t seed = 1;
};

// A clip's score: its length and the voices and noises mixed into it, in order, then scaled to
// `peak`. Writing one down is cheap; rendering it is what takes time. A looping track wraps the
// tails of its last notes round to its start, so the loop has no seam.
struct Track {
  int rate;
  float seconds;
  bool wrap;
  std::vector<std::variant<Voice, Hiss>> parts;
  float peak = 1;
  Track(int rate, float seconds, bool wrap = false) : rate(rate), seconds(seconds), wrap(wrap) {}
};

void Tone(Track& tr, const Voice& v) { tr.parts.emplace_back(v); }
void Noise(Track& tr, const Hiss& h) { tr.parts.emplace_back(h); }

// ---------------------------------------------------------------- rendering a score

// Bump when the rendering below changes what a score sounds like: sound caches key on it.
constexpr std::uint32_t kRenderVersion = 1;

struct Mix {
  bool wrap;
  std::vector<float> s;
  void Add(long i, float v) {
    if (s.empty()) return;
    if (wrap)
      s[static_cast<size_t>(((i % static_cast<long>(s.size())) + static_cast<long>(s.size())) % static_cast<long>(s.size()))] += v;
    else if (i >= 0 && i < static_cast<long>(s.size()))
      s[static_cast<size_t>(i)] += v;
  }
};

float Envelope(float t, float length, float attack, float decay) {
  float e = t < attack ? t / attack : std::exp(-(t - attack) / decay);
  const float fade = std::min(0.01f, length * 0.25f);
  if (t > length - fade) e *= std::max(0.f, (length - t) / fade);
  return e;
}

void Render(Mix& m, int rate, const Voice& v) {
  const long first = std::lround(v.start * static_cast<float>(rate));
  const long count = std::lround(v.length * static_cast<float>(rate));
  const float glide = v.endFreq > 0 ? v.endFreq / v.freq : 1;
  double phase = 0;
  for (long i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    float f = v.freq * std::pow(glide, t / v.length);
    if (v.vibratoHz > 0) f *= std::pow(2.f, v.vibratoSemitones / 12.f * std::sin(kTwoPi * v.vibratoHz * t));
    phase += kTwoPi * f / static_cast<float>(rate);
    const float p = static_cast<float>(phase);
    float x = std::sin(p) + v.h2 * std::sin(2 * p) + v.h3 * std::sin(3 * p) + v.h4 * std::sin(4 * p);
    float e = Envelope(t, v.length, v.attack, v.decay);
    if (v.tremoloHz > 0) e *= 1 - v.tremoloDepth * (0.5f + 0.5f * std::sin(kTwoPi * v.tremoloHz * t));
    m.Add(first + i, x * e * v.amp);
  }
}

void Render(Mix& m, int rate, const Hiss& h) {
  const long first = std::lround(h.start * static_cast<float>(rate));
  const long count = std::lround(h.length * static_cast<float>(rate));
  std::uint32_t state = h.seed * 2654435761u + 12345u;
  float low = 0;
  for (long i = 0; i < count; ++i) {
    state = state * 1664525u + 1013904223u;
    const float white = static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.f;
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    const float a = h.endBright < 0 ? h.bright : h.bright + (h.endBright - h.bright) * t / h.length;
    low += std::clamp(a, 0.001f, 1.f) * (white - low);
    const float x = h.highPass ? white - low : low;
    m.Add(first + i, x * Envelope(t, h.length, h.attack, h.decay) * h.amp);
  }
}

// The samples of a score; empty once `stop` is asked for, which is looked at between parts (the
// longest part takes a few milliseconds).
std::vector<float> Render(const Track& tr, StopFlag stop) {
  Mix m{tr.wrap, std::vector<float>(static_cast<size_t>(tr.seconds * static_cast<float>(tr.rate)))};
  for (const auto& part : tr.parts) {
    if (stop.stop_requested()) return {};
    std::visit([&](const auto& p) { Render(m, tr.rate, p); }, part);
  }
  float most = 0;
  for (float x : m.s) most = std::max(most, std::fabs(x));
  if (most > 0)
    for (float& x : m.s) x *= tr.peak / most;
  return std::move(m.s);
}

// The score as bytes: every number that the rendering reads, with the renderer's version.
std::string RecipeOf(const Track& tr) {
  std::string out;
  auto put = [&out](auto value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    out.append(bytes, sizeof value);
  };
  put(kRenderVersion), put(tr.rate), put(tr.seconds), put(tr.wrap), put(tr.peak);
  for (const auto& part : tr.parts) {
    if (const Voice* v = std::get_if<Voice>(&part)) {
      put('v');
      for (float f : {v->start, v->length, v->freq, v->endFreq, v->amp, v->attack, v->decay, v->h2, v->h3, v->h4,
                      v->vibratoHz, v->vibratoSemitones, v->tremoloHz, v->tremoloDepth})
        put(f);
    } else {
      const Hiss& h = std::get<Hiss>(part);
      put('n');
      for (float f : {h.start, h.length, h.amp, h.attack, h.decay, h.bright, h.endBright}) put(f);
      put(h.highPass), put(h.seed);
    }
  }
  return out;
}

// A bell-like mallet note, the voice of the jingles.
Voice Bell(float start, float note, float length, float amp = 0.5f) {
  return {.start = start, .length = length, .freq = Midi(note), .amp = amp, .attack = 0.003f,
          .decay = length * 0.45f, .h2 = 0.25f, .h3 = 0.08f, .h4 = 0.12f};
}

void Arpeggio(Track& tr, std::initializer_list<float> notes, float step, float noteLength, float amp = 0.45f) {
  float t = 0;
  for (float n : notes) {
    Tone(tr, Bell(t, n, noteLength, amp));
    t += step;
  }
}

Track Finish(Track tr, float peak) {
  tr.peak = peak;
  return tr;
}

// ---------------------------------------------------------------- the clips

Track Click(int r) {
  Track t(r, 0.06f);
  Tone(t, {.length = 0.05f, .freq = 1800, .endFreq = 1100, .amp = 0.6f, .attack = 0.001f, .decay = 0.012f, .h2 = 0.3f});
  Noise(t, {.length = 0.03f, .amp = 0.5f, .attack = 0.0005f, .decay = 0.006f, .bright = 0.6f});
  return Finish(std::move(t), 0.7f);
}

Track Buy(int r) {  // a coin: two bright notes, the second ringing on
  Track t(r, 0.6f);
  Tone(t, {.length = 0.1f, .freq = Midi(83), .amp = 0.5f, .decay = 0.08f, .h2 = 0.2f, .h3 = 0.1f});
  Tone(t, {.start = 0.08f, .length = 0.5f, .freq = Midi(88), .amp = 0.55f, .decay = 0.15f, .h2 = 0.2f, .h3 = 0.05f});
  return Finish(std::move(t), 0.75f);
}

Track Start(int r) {
  Track t(r, 0.35f);
  Tone(t, {.length = 0.14f, .freq = Midi(67), .amp = 0.5f, .decay = 0.1f, .h3 = 0.3f});
  Tone(t, {.start = 0.12f, .length = 0.22f, .freq = Midi(72), .amp = 0.5f, .decay = 0.12f, .h3 = 0.3f});
  return Finish(std::move(t), 0.7f);
}

Track LevelWon(int r) {  // a fanfare over a held chord
  Track t(r, 1.4f);
  float at = 0;
  for (float n : {72.f, 76.f, 79.f}) {
    Tone(t, {.start = at, .length = 0.26f, .freq = Midi(n), .amp = 0.45f, .decay = 0.2f, .h2 = 0.3f, .h3 = 0.2f});
    at += 0.12f;
  }
  Tone(t, {.start = at, .length = 1.0f, .freq = Midi(84), .amp = 0.5f, .attack = 0.01f, .decay = 0.5f, .h2 = 0.3f,
           .h3 = 0.2f, .vibratoHz = 5.5f, .vibratoSemitones = 0.15f});
  for (float n : {60.f, 64.f, 67.f})
    Tone(t, {.start = at, .length = 1.0f, .freq = Midi(n), .amp = 0.16f, .attack = 0.05f, .decay = 0.6f, .h2 = 0.2f});
  return Finish(std::move(t), 0.8f);
}

Track LevelUp(int r, int which) {
  Track t(r, 0.9f);
  switch (which) {
    case 0: Arpeggio(t, {67, 71, 74, 79}, 0.08f, 0.5f); break;  // straight up in G
    case 1:                                                       // up and back in A
      Arpeggio(t, {69, 73, 76, 81, 76, 81}, 0.07f, 0.4f, 0.4f);
      break;
    default:  // a triplet skip in F with a sparkle on top
      Arpeggio(t, {77, 81, 84}, 0.1f, 0.45f);
      Tone(t, Bell(0.32f, 89, 0.55f, 0.35f));
      Tone(t, Bell(0.36f, 96, 0.45f, 0.15f));
      break;
  }
  return Finish(std::move(t), 0.75f);
}

Track ReadySetGo(int r) {  // a soft countdown beep
  Track t(r, 0.2f);
  Tone(t, {.length = 0.19f, .freq = Midi(81), .amp = 0.5f, .attack = 0.005f, .decay = 0.25f, .h3 = 0.25f});
  return Finish(std::move(t), 0.6f);
}

Track Jump(int r) {  // a spring: a wobbling upward glide
  Track t(r, 0.22f);
  Tone(t, {.length = 0.22f, .freq = 280, .endFreq = 620, .amp = 0.6f, .attack = 0.003f, .decay = 0.12f, .h2 = 0.15f,
           .vibratoHz = 18, .vibratoSemitones = 0.6f});
  return Finish(std::move(t), 0.6f);
}

Track CheeseCatch(int r) {  // a quick high pling
  Track t(r, 0.25f);
  Tone(t, {.length = 0.05f, .freq = Midi(91), .amp = 0.4f, .decay = 0.03f, .h2 = 0.1f});
  Tone(t, {.start = 0.04f, .length = 0.2f, .freq = Midi(96), .amp = 0.5f, .decay = 0.07f, .h2 = 0.15f});
  return Finish(std::move(t), 0.6f);
}

Track Death(int r) {  // a sad trombone-ish slide down
  Track t(r, 0.85f);
  Tone(t, {.length = 0.85f, .freq = Midi(72), .endFreq = Midi(55), .amp = 0.5f, .attack = 0.02f, .decay = 0.6f,
           .h2 = 0.35f, .h3 = 0.25f, .h4 = 0.1f, .tremoloHz = 7, .tremoloDepth = 0.5f});
  return Finish(std::move(t), 0.7f);
}

Track ObstacleDestroyed(int r) {  // a pot lid's clang
  Track t(r, 0.5f);
  const float partials[][2] = {{410, 0.25f}, {1137, 0.15f}, {1843, 0.1f}, {2630, 0.07f}};
  for (auto [f, d] : partials) Tone(t, {.length = 0.5f, .freq = f, .amp = 0.3f, .attack = 0.001f, .decay = d});
  Noise(t, {.length = 0.08f, .amp = 0.6f, .decay = 0.02f, .bright = 0.8f, .seed = 7});
  return Finish(std::move(t), 0.75f);
}

Track WrenchActive(int r) {  // a ratchet, then a pleased little rise
  Track t(r, 0.48f);
  for (int k = 0; k < 6; ++k) {
    const float at = 0.045f * static_cast<float>(k);
    Noise(t, {.start = at, .length = 0.03f, .amp = 0.5f, .decay = 0.004f, .bright = 0.3f, .highPass = true,
              .seed = static_cast<std::uint32_t>(k + 20)});
    Tone(t, {.start = at, .length = 0.02f, .freq = 2400, .amp = 0.2f, .attack = 0.0005f, .decay = 0.004f});
  }
  Tone(t, {.start = 0.3f, .length = 0.18f, .freq = Midi(79), .endFreq = Midi(86), .amp = 0.35f, .decay = 0.12f, .h2 = 0.2f});
  return Finish(std::move(t), 0.7f);
}

Track CheeseJetActive(int r) {  // a whoosh that takes off
  Track t(r, 0.7f);
  Noise(t, {.length = 0.7f, .amp = 0.6f, .attack = 0.25f, .decay = 0.25f, .bright = 0.03f, .endBright = 0.4f, .seed = 3});
  Tone(t, {.length = 0.6f, .freq = 220, .endFreq = 880, .amp = 0.3f, .attack = 0.1f, .decay = 0.4f, .h2 = 0.3f});
  return Finish(std::move(t), 0.75f);
}

Track ShieldActive(int r) {  // a shimmering chord that swells in
  Track t(r, 0.75f);
  for (float n : {72.f, 76.f, 79.f, 84.f})
    for (float detune : {-0.08f, 0.08f})
      Tone(t, {.length = 0.75f, .freq = Midi(n + detune), .amp = 0.15f, .attack = 0.08f, .decay = 0.35f, .h2 = 0.1f,
               .tremoloHz = 12, .tremoloDepth = 0.35f});
  return Finish(std::move(t), 0.7f);
}

Track Revived(int r) {  // a rising sparkle
  Track t(r, 0.8f);
  Arpeggio(t, {72, 74, 76, 79, 81, 84}, 0.06f, 0.45f, 0.4f);
  return Finish(std::move(t), 0.75f);
}

Track Breakable(int r) {  // a cracker snapping: crunchy bursts over a thud
  Track t(r, 0.35f);
  const float at[] = {0, 0.04f, 0.09f, 0.13f, 0.2f};
  for (int k = 0; k < 5; ++k)
    Noise(t, {.start = at[k], .length = 0.06f, .amp = 0.5f - 0.06f * static_cast<float>(k), .decay = 0.018f,
              .bright = 0.35f, .seed = static_cast<std::uint32_t>(40 + k)});
  Tone(t, {.length = 0.12f, .freq = 130, .endFreq = 80, .amp = 0.5f, .decay = 0.05f});
  return Finish(std::move(t), 0.75f);
}

Track PowerupAboutToEnd(int r) {  // two blips going down
  Track t(r, 0.36f);
  Tone(t, {.length = 0.14f, .freq = Midi(76), .endFreq = Midi(72), .amp = 0.5f, .decay = 0.1f, .h3 = 0.4f});
  Tone(t, {.start = 0.16f, .length = 0.18f, .freq = Midi(72), .endFreq = Midi(69), .amp = 0.5f, .decay = 0.12f, .h3 = 0.4f});
  return Finish(std::move(t), 0.65f);
}

Track KeyUsed(int r) {  // keys jingling
  Track t(r, 0.32f);
  for (float at : {0.f, 0.09f}) {
    Tone(t, {.start = at, .length = 0.2f, .freq = 2637, .amp = 0.35f, .attack = 0.001f, .decay = 0.06f});
    Tone(t, {.start = at + 0.01f, .length = 0.2f, .freq = 3520, .amp = 0.25f, .attack = 0.001f, .decay = 0.05f});
    Noise(t, {.start = at, .length = 0.04f, .amp = 0.2f, .decay = 0.01f, .bright = 0.2f, .highPass = true, .seed = 9});
  }
  return Finish(std::move(t), 0.6f);
}

// Eight bars at 96 beats a minute in C: a walking bass, soft marimba chords in eighths, a simple
// tune on top and a quiet shaker on the off-beats.
Track Music(int r) {
  constexpr float kBeat = 60.f / 96.f;
  constexpr int kBars = 8;
  Track t(r, kBeat * 4 * kBars, /*wrap=*/true);
  struct Chord { float root; float tones[3]; };
  const Chord chords[kBars] = {{48, {60, 64, 67}}, {45, {57, 60, 64}}, {41, {57, 60, 65}}, {43, {55, 59, 62}},
                               {48, {60, 64, 67}}, {45, {57, 60, 64}}, {38, {57, 62, 65}}, {43, {55, 59, 62}}};
  struct Note { float beat, pitch, beats; };
  const std::vector<Note> tune[kBars] = {
      {{0, 76, 1}, {1, 79, 1}, {2, 81, 0.5f}, {2.5f, 79, 0.5f}, {3, 76, 1}},
      {{0, 72, 1}, {1, 76, 1}, {2, 74, 1.5f}},
      {{0, 72, 0.5f}, {0.5f, 74, 0.5f}, {1, 77, 1}, {2, 81, 1}, {3, 79, 1}},
      {{0, 79, 1.5f}, {2, 74, 1}, {3, 71, 1}},
      {{0, 76, 1}, {1, 79, 1}, {2, 84, 1}, {3, 83, 0.5f}, {3.5f, 81, 0.5f}},
      {{0, 79, 1}, {1, 76, 1}, {2, 72, 1}, {3, 76, 1}},
      {{0, 77, 1}, {1, 74, 1}, {2, 77, 0.5f}, {2.5f, 81, 0.5f}, {3, 79, 1}},
      {{0, 74, 1}, {1, 71, 1}, {2, 74, 1}, {3, 67, 1}},
  };
  for (int bar = 0; bar < kBars; ++bar) {
    const float at = kBeat * 4 * static_cast<float>(bar);
    const Chord& c = chords[bar];
    for (auto [beat, pitch] : {std::pair{0.f, c.root}, {2.f, c.root + 7}, {3.5f, c.root + 12}})
      Tone(t, {.start = at + beat * kBeat, .length = kBeat * 1.6f, .freq = Midi(pitch), .amp = 0.32f, .attack = 0.01f,
               .decay = 0.45f, .h2 = 0.25f});
    for (int eighth = 0; eighth < 8; ++eighth) {
      const float pitch = c.tones[eighth % 3] + (eighth >= 6 ? 12.f : 0.f);
      Tone(t, {.start = at + static_cast<float>(eighth) * kBeat / 2, .length = kBeat * 0.9f, .freq = Midi(pitch),
               .amp = 0.09f, .attack = 0.004f, .decay = 0.18f, .h4 = 0.2f});
      if (eighth % 2 == 1)
        Noise(t, {.start = at + static_cast<float>(eighth) * kBeat / 2, .length = 0.08f, .amp = 0.06f, .decay = 0.02f,
                  .bright = 0.25f, .highPass = true, .seed = static_cast<std::uint32_t>(bar * 8 + eighth + 100)});
    }
    for (const Note& n : tune[bar])
      Tone(t, {.start = at + n.beat * kBeat, .length = n.beats * kBeat + 0.5f, .freq = Midi(n.pitch), .amp = 0.22f,
               .attack = 0.003f, .decay = 0.35f, .h2 = 0.08f, .h4 = 0.15f});
  }
  return Finish(std::move(t), 0.55f);
}

using Maker = std::function<Track(int rate)>;

const std::map<std::string, Maker>& Makers() {
  static const std::map<std::string, Maker> makers = {
      {"start", Start},
      {"click", Click},
      {"buy", Buy},
      {"levelWon", LevelWon},
      {"levelUp0", [](int r) { return LevelUp(r, 0); }},
      {"levelUp1", [](int r) { return LevelUp(r, 1); }},
      {"levelUp2", [](int r) { return LevelUp(r, 2); }},
      {"readySetGo", ReadySetGo},
      {"jump", Jump},
      {"cheeseCatch", CheeseCatch},
      {"death", Death},
      {"obstacleDestroyed", ObstacleDestroyed},
      {"wrenchActive", WrenchActive},
      {"cheeseJetActive", CheeseJetActive},
      {"shieldActive", ShieldActive},
      {"revived", Revived},
      {"breakable", Breakable},
      {"powerupAboutToEnd", PowerupAboutToEnd},
      {"keyUsed", KeyUsed},
      {"music", Music},
  };
  return makers;
}

}  // namespace

const std::vector<std::string>& SoundSynth::Clips() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const auto& [name, maker] : Makers()) n.push_back(name);
    return n;
  }();
  return names;
}

bool SoundSynth::Knows(const std::string& clip) { return Makers().count(clip) > 0; }

std::vector<float> SoundSynth::Make(const std::string& clip, int sampleRate, StopFlag stop) {
  auto it = Makers().find(clip);
  if (it == Makers().end() || sampleRate <= 0) return {};
  return Render(it->second(sampleRate), stop);
}

std::string SoundSynth::Recipe(const std::string& clip, int sampleRate) {
  auto it = Makers().find(clip);
  if (it == Makers().end() || sampleRate <= 0) return {};
  return RecipeOf(it->second(sampleRate));
}

float SoundSynth::Seconds(const std::string& clip) {
  auto it = Makers().find(clip);
  return it == Makers().end() ? 0 : it->second(1).seconds;
}

}  // namespace bv::desktop
