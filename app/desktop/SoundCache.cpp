/*
 * Stores 16-bit samples in one file per clip and hands them back only while the file still matches
 * the recipe asked for. Store writes a 32-byte header and the samples, and Load checks that header
 * field by field before copying anything out, so the two must agree on the layout. The only state
 * is the directory, and while it is empty both do nothing.
 */
#include "SoundCache.h"

#include "platform/storage/DurableFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace bv::desktop {
namespace {

constexpr char kMagic[8] = {'B', 'V', 'S', 'O', 'U', 'N', 'D', '1'};
constexpr size_t kHeader = 32;  // the magic, then the recipe's key, the sample count, the checksum
constexpr size_t kMostBytes = 64u << 20;

// FNV-1a, 64 bits: enough to tell recipes and damaged files apart, and no library to add.
std::uint64_t Hash(const void* data, size_t size) {
  std::uint64_t h = 14695981039346656037ull;
  for (size_t i = 0; i < size; ++i) h = (h ^ static_cast<const unsigned char*>(data)[i]) * 1099511628211ull;
  return h;
}

std::uint64_t KeyOf(const std::string& recipe) { return Hash(recipe.data(), recipe.size()); }

// Copies eight bytes out in the machine's own byte order, matching how Store writes them. The
// caller must have checked that `at` + 8 is within `bytes`.
std::uint64_t Word(const std::vector<std::uint8_t>& bytes, size_t at) {
  std::uint64_t w;
  std::memcpy(&w, bytes.data() + at, sizeof w);
  return w;
}

}  // namespace

std::string SoundCache::DefaultDir() {
  // A variable that is set but empty counts as unset, so the next choice is tried.
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return std::string(xdg) + "/brimvale";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.cache/brimvale";
  return "";
}

std::string SoundCache::PathOf(const std::string& clip) const { return dir_ + "/sounds/" + clip + ".pcm"; }

std::optional<std::vector<std::int16_t>> SoundCache::Load(const std::string& clip, const std::string& recipe) const {
  if (!enabled()) return std::nullopt;
  const storage::FileRead file = storage::ReadSmallFile(PathOf(clip), kMostBytes);
  const std::vector<std::uint8_t>& b = file.bytes;
  // The size test must come first, since the later ones read the header. The division rounds down:
  // 5 bytes after the header pass as 2 samples, so the remainder is tested too.
  if (file.outcome != storage::ReadOutcome::Ok || b.size() < kHeader || std::memcmp(b.data(), kMagic, 8) != 0 ||
      Word(b, 8) != KeyOf(recipe) || Word(b, 16) != (b.size() - kHeader) / sizeof(std::int16_t) ||
      (b.size() - kHeader) % sizeof(std::int16_t) != 0 || Word(b, 24) != Hash(b.data() + kHeader, b.size() - kHeader))
    return std::nullopt;
  std::vector<std::int16_t> samples((b.size() - kHeader) / sizeof(std::int16_t));
  std::memcpy(samples.data(), b.data() + kHeader, b.size() - kHeader);
  return samples;
}

bool SoundCache::Store(const std::string& clip, const std::string& recipe, const std::vector<std::int16_t>& samples,
                       std::string* error) const {
  namespace fs = std::filesystem;
  // With the cache off, keeping nothing counts as success.
  if (!enabled()) return true;
  const std::string path = PathOf(clip);
  std::error_code ec;
  // An error here is not looked at; without the folder, opening the temporary file fails and is
  // reported below.
  fs::create_directories(fs::path(path).parent_path(), ec);
  const size_t bytes = samples.size() * sizeof(std::int16_t);
  // The order fixes the offsets Load reads: key at 8, count at 16, checksum at 24.
  const std::uint64_t header[3] = {KeyOf(recipe), samples.size(), Hash(samples.data(), bytes)};
  // No flush to the disk: a file torn by a crash fails its checksum and is rendered again.
  const std::string temporary = path + "." + std::to_string(::getpid()) + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(kMagic, sizeof kMagic);
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(bytes));
    // Closing before the test flushes the buffer, so a late write error is caught before the
    // rename.
    out.close();
    if (!out) {
      if (error) *error = "cannot write " + temporary + ": " + std::strerror(errno);
      fs::remove(temporary, ec);
      return false;
    }
  }
  fs::rename(temporary, path, ec);
  if (ec) {
    if (error) *error = "cannot replace " + path + ": " + ec.message();
    fs::remove(temporary, ec);
    return false;
  }
  return true;
}

}  // namespace bv::desktop
