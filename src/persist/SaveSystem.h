#pragma once

#include "persist/SaveData.h"

#include <cstddef>
#include <optional>
#include <string>

namespace bv {

// Stores the one SaveData record in bvl.svd in the persistent data directory. There is no
// cached copy: every Load reads the file (or the record still waiting for its lock) and returns
// a fresh record, and a change is a Load, an edit and a Save within one main-thread call.
//
// Save replaces the file atomically and durably, so a crash or power loss leaves either the old
// record or the new one, and two processes saving at once each leave a whole file. The replaced
// file is kept as bvl.svd.bak, the last-good copy. When bvl.svd is a symbolic link (to a synced
// folder, say), saves write through it: the link's target is replaced in its own folder and its
// backup sits beside it. A link to anything but a regular file is not followed: the link itself
// is the bad file then.
//
// Another process holding bvl.svd.lock never holds a frame: the record is kept in memory, Load
// gives it meanwhile, and it is saved from the frame loop once the lock is free
// (storage::ReplaceSoon; the process's end makes a last attempt, storage::FinishPendingWrites).
//
// Load tells three cases apart. No file: a new record is started (and written). A file whose
// content is bad (it does not decode, is not a regular file, is too large): it is moved aside
// as bvl.svd.unreadable-<n>, never overwritten, and the backup takes its place, else a new
// record. A file that cannot be read at the moment (permissions, a disk error, no descriptors
// left): every file is left as it is, the game gets a new record for this run, and saves are
// off until a later Load reads the file, so that real progress is never saved over.
class SaveSystem {
 public:
  SaveSystem() = delete;

  // The largest file Load reads. A record that would encode larger is refused by Save.
  static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;

  // Never throws; always returns a usable record. With no file yet, writes the defaults first.
  static SaveData Load();
  // Failures are logged and leave the previous file whole. True once the record is on disk, or
  // kept to be saved as soon as another process lets go of the lock.
  static bool Save(const SaveData& data);
  // What Load would return, with nothing written, moved or created: the defaults when there is
  // no file yet; nullopt with the reason in `error` when there are files but none could be read.
  // `note` says when the backup stands in for an unusable file.
  static std::optional<SaveData> Peek(std::string* error, std::string* note = nullptr);

 private:
  static std::string GetPath();
};

}  // namespace bv
