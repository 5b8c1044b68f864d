#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Small files that must survive crashes, power loss and a second process working on the same
// folder: the save file, and any store that wants the same care.
namespace bv::storage {

enum class ReadOutcome {
  Ok,
  Missing,    // nothing at the path
  NotUsable,  // something is there, but not a regular file of at most maxBytes
  Failed,     // the open or the read itself failed (permissions, disk error, no descriptors):
              // the file may be fine and read well later, so it must be left as it is
};

struct FileRead {
  ReadOutcome outcome = ReadOutcome::Failed;
  std::vector<std::uint8_t> bytes;
  std::string reason;  // for NotUsable and Failed, e.g. "cannot open it: Permission denied"
};

// Reads a whole regular file. Never blocks: a FIFO or device at the path is reported NotUsable
// without a byte read from it.
FileRead ReadSmallFile(const std::string& path, std::size_t maxBytes);

// The file a path stands for: the final target when it is a symbolic link (relative links are
// taken from their own folder; the target need not exist yet), else the path itself.
std::string FollowLinks(const std::string& path);

// Replaces the file at `path` with `bytes`, so that a crash leaves either the old content or the
// new: the bytes go to a temporary file of this call's own in the same folder (created
// exclusively, never through a link), are flushed, and the temporary file is renamed over
// `path` under an advisory lock on <path>.lock, so that two processes saving at once each leave
// a whole file. With keepBackup the replaced file is kept as <path>.bak in the same step.
// `path` itself is replaced: pass it through FollowLinks to write through a link instead.
// Returns false with the failed step in `error`; the old file is then untouched.
bool ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes, bool keepBackup, std::string* error);

// Renames an unreadable file to <path>.unreadable-<n> with the first free n, so it is kept for
// inspection and never overwritten. Returns the new name, or nullopt with the reason in `error`
// when it stays in place.
std::optional<std::string> SetAside(const std::string& path, std::string* error);

}  // namespace bv::storage
