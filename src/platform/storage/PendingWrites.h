#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// Replacing a file without holding the frame. Every save takes the file's lock (<path>.lock),
// and another process may hold it for as long as it likes (a second game, `brimvale save write`,
// a backup tool, `flock` in a shell). A write that cannot have the lock at once is kept in memory
// and written from the frame loop as soon as the lock is free, so nothing is lost and no frame
// waits. Main thread only.
namespace bv::storage {

enum class WriteOutcome { Written, Pending, Failed };

// The longest a save waits for a lock: from a frame (enough for another game's own save to end),
// and at the end of the process.
constexpr std::chrono::milliseconds kFrameLockWait{2};
constexpr std::chrono::milliseconds kLastLockWait{1000};

// Replaces `path` as ReplaceFile does, waiting for its lock at most kFrameLockWait. While the lock
// stays held the bytes are kept (Pending): a later write to the same path takes their place, and
// every frame tries the lock once more without waiting. `who` begins the log lines: one when the
// bytes are kept, one when they reach the disk. Failed is for the caller to log, with the reason
// in `error`.
WriteOutcome ReplaceSoon(const std::string& path, std::vector<std::uint8_t> bytes, bool keepBackup,
                         const std::string& who, std::string* error);

// The bytes kept for `path`: its content for this process until they are written. Null when
// nothing is kept for it.
const std::vector<std::uint8_t>* PendingBytes(const std::string& path);

// Tries every kept write once more, each waiting for its lock at most kLastLockWait, and logs
// what still could not be written. False when something was lost. For the end of the process,
// while the log still reaches the user.
bool FinishPendingWrites();

}  // namespace bv::storage
