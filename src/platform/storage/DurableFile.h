#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

// Files that must survive a crash or a power loss: the save file, the preferences.
namespace bv::storage {

struct ReplaceResult {
  bool ok = false;
  std::string error;    // why the old file was kept (when not ok)
  std::string warning;  // replaced, but the directory could not be flushed: a power loss may undo it
};

// Replaces `path` with `bytes` atomically and durably: the bytes go to `path`.tmp, are flushed,
// and the temporary file is renamed over `path`, then the directory is flushed. A crash at any
// point leaves either the old file or the new one. `beforeReplace` runs once the new content is
// on disk and before the rename (the save file keeps its last-good copy there). On failure the
// old file is left as it was.
ReplaceResult ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes,
                          const std::function<void()>& beforeReplace = {});

// Renames an unreadable file to <path>.unreadable-<n> with the first free n, so it is kept for
// inspection and never overwritten. Returns the new name, or nullopt with the reason in `error`
// when it stays in place.
std::optional<std::string> SetAside(const std::string& path, std::string* error);

// The directory part of a path ("." for a bare name).
std::string DirectoryOf(const std::string& path);

// errno as text; read it before building any other string, which may change errno.
std::string Errno();

}  // namespace bv::storage
