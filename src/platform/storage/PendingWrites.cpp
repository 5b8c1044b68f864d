/*
 * Tries a replace at once and, if the lock is held, keeps the bytes in a map keyed by path. A
 * frame callback then retries them without waiting, while the closing call waits longer and drops
 * whatever it cannot write. Success, or a failure other than a held lock, also removes an entry.
 */
#include "platform/storage/PendingWrites.h"

#include "platform/engine/FramePump.h"
#include "platform/engine/StaticReset.h"
#include "platform/log/Log.h"
#include "platform/storage/DurableFile.h"

#include <map>

namespace bv::storage {
namespace {

struct Pending {
  std::vector<std::uint8_t> bytes;
  bool keepBackup = false;
  std::string who;
};

std::map<std::string, Pending>& pending() {
  static std::map<std::string, Pending> all;
  return all;
}

StaticReset resetPending([] { pending().clear(); });

// Writes what is kept. While a lock is still held, the write stays kept unless this is the last
// attempt.
bool Retry(std::chrono::milliseconds lockWait, bool last) {
  bool allWritten = true;
  for (auto it = pending().begin(); it != pending().end();) {
    const auto& [path, write] = *it;
    std::string error;
    const ReplaceOutcome outcome = ReplaceFile(path, write.bytes, write.keepBackup, lockWait, &error);
    if (outcome == ReplaceOutcome::LockHeld && !last) {
      ++it;
      continue;
    }
    if (outcome == ReplaceOutcome::Replaced) {
      log::Info(write.who + " : the lock is free again; saved " + path);
    } else {
      allWritten = false;
      log::Error(write.who + " : could not save " + path + " (" + error + "); " +
                 (last ? "what changed since its last save is lost" : "the previous file is kept"));
    }
    // `path` and `write` refer into this entry, so the logging must come before the erase, which
    // returns the next valid iterator.
    it = pending().erase(it);
  }
  return allWritten;
}

void RetryEveryFrame() {
  // Static, so the callback is added once, however many writes are kept.
  static const int pump = FramePump::Add([](double) {
    if (!pending().empty()) Retry(std::chrono::milliseconds(0), false);
  });
  (void)pump;
}

}  // namespace

WriteOutcome ReplaceSoon(const std::string& path, std::vector<std::uint8_t> bytes, bool keepBackup,
                         const std::string& who, std::string* error) {
  // A path already kept is not tried here: if newer bytes were written now, a later retry would
  // put the older ones over them. The entry keeps its first `who`.
  if (auto kept = pending().find(path); kept != pending().end()) {
    kept->second.bytes = std::move(bytes);
    kept->second.keepBackup = keepBackup;
    return WriteOutcome::Pending;
  }
  std::string why;
  switch (ReplaceFile(path, bytes, keepBackup, kFrameLockWait, &why)) {
    case ReplaceOutcome::Replaced:
      return WriteOutcome::Written;
    case ReplaceOutcome::Failed:
      if (error) *error = why;
      return WriteOutcome::Failed;
    case ReplaceOutcome::LockHeld:
      break;
  }
  log::Info(who + " : " + why + "; " + path + " is kept in memory and saved as soon as the lock is free");
  pending()[path] = {std::move(bytes), keepBackup, who};
  RetryEveryFrame();
  return WriteOutcome::Pending;
}

// The pointer leads into the map and dangles once the entry is written or dropped.
const std::vector<std::uint8_t>* PendingBytes(const std::string& path) {
  auto kept = pending().find(path);
  return kept == pending().end() ? nullptr : &kept->second.bytes;
}

// The wait is per entry: three held locks can take about three seconds.
bool FinishPendingWrites() { return Retry(kLastLockWait, true); }

}  // namespace bv::storage
