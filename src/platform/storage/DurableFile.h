#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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

// Reads a whole regular file: the one way the game reads a local file (the save file, the
// preferences, the settings, a script, a file:// document). Never blocks and never follows a link
// at `path` itself: a FIFO, a device, a directory or a link there is reported NotUsable, naming
// what it is, without a byte read from it. Resolve `path` with FollowLinks first where a link is
// meant to be followed.
FileRead ReadSmallFile(const std::string& path, std::size_t maxBytes);

// The file a path stands for: the final target when it is a symbolic link to a regular file or
// to nothing yet (relative links are taken from their own folder), else the path itself. A link
// to anything else (a device, a FIFO, a folder) is not followed, so a reader reports the link and
// whatever is done about it (moving it aside) happens to the link, never to its target.
std::string FollowLinks(const std::string& path);

// Appends `text` to the regular file at `path` (created if missing) and waits until it is on the
// disk. Like ReadSmallFile it never blocks on a FIFO and never follows a link at `path`, so
// nothing planted there can hold the game or take the text elsewhere. False with the reason.
bool AppendToFile(const std::string& path, std::string_view text, std::string* error);

enum class ReplaceOutcome {
  Replaced,
  LockHeld,  // another process held <path>.lock for all of lockWait: nothing was written
  Failed,
};

// Replaces the file at `path` with `bytes`, so that a crash leaves either the old content or the
// new: under an advisory lock on <path>.lock, so that two processes saving at once each leave a
// whole file, the bytes go to a temporary file of this call's own in the same folder (created
// exclusively, never through a link), are flushed, and the temporary file is renamed over
// `path`. The lock is waited for at most `lockWait`. With keepBackup the replaced file is kept as
// <path>.bak in the same step. A file that holds `bytes` already is left as it is, its backup too.
// `path` itself is replaced: pass it through FollowLinks to write through a link instead. Unless
// Replaced, the reason is in `error` and the old file is untouched.
ReplaceOutcome ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes, bool keepBackup,
                           std::chrono::milliseconds lockWait, std::string* error);

// Names the one folder whose files need not survive a crash or a power loss: a folder this
// process made for itself and removes before it ends (a replayed script's own data directory).
// Its files are written, locked, backed up and renamed as any other, but never flushed to the
// disk, which is most of what a save costs. Files anywhere else, in its subfolders too, are
// flushed as ever. An empty name ends it. Main thread only.
void SetThrowawayFolder(std::string folder);

// Renames an unreadable file to <path>.unreadable-<n> with the first free n, so it is kept for
// inspection and never overwritten. Returns the new name, or nullopt with the reason in `error`
// when it stays in place.
std::optional<std::string> SetAside(const std::string& path, std::string* error);

}  // namespace bv::storage
