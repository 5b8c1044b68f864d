#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bv::desktop {

// Rendered clips kept on disk between sessions, so that from the second start on the sounds are
// ready at once. One file per clip, `<dir>/sounds/<clip>.pcm`: a key of the recipe it was
// rendered from (SoundSynth::Recipe), the sample count, a checksum of the samples, then the
// samples. A file of another recipe, a truncated or a damaged one is never trusted: it reads as
// missing, and the clip is rendered again and the file replaced.
class SoundCache {
 public:
  // No directory: nothing is kept.
  explicit SoundCache(std::string dir = "") : dir_(std::move(dir)) {}

  // $XDG_CACHE_HOME/brimvale, else ~/.cache/brimvale; empty when there is neither.
  static std::string DefaultDir();

  // The clip's samples, if the file holds exactly what `recipe` renders to.
  std::optional<std::vector<std::int16_t>> Load(const std::string& clip, const std::string& recipe) const;
  // Keeps `samples` as what `recipe` renders to. The file is replaced whole (written beside it
  // and renamed over it), so a reader never sees half of it. False with the reason in `error`.
  bool Store(const std::string& clip, const std::string& recipe, const std::vector<std::int16_t>& samples,
             std::string* error) const;

  std::string PathOf(const std::string& clip) const;
  bool enabled() const { return !dir_.empty(); }

 private:
  std::string dir_;
};

}  // namespace bv::desktop
