#pragma once

#include "persist/SaveData.h"

#include <string>

namespace bv {

// Stores the one SaveData record in bvl.svd in the persistent data directory. There is no
// cached copy: every Load reads the file and returns a fresh record, and a change is a Load,
// an edit and a Save within one main-thread call.
//
// Save replaces the file atomically and durably, so a crash or power loss leaves either the old
// record or the new one; the replaced file is kept as bvl.svd.bak, the last-good copy. A file
// that cannot be read is never overwritten: Load moves it aside as bvl.svd.unreadable-<n>, logs
// why, and carries on with the last-good copy, or with a new record when there is none.
class SaveSystem {
 public:
  SaveSystem() = delete;

  // Never throws; always returns a usable record. With no file yet, writes the defaults first.
  static SaveData Load();
  // Failures are logged and leave the previous file whole.
  static void Save(const SaveData& data);

 private:
  static std::string GetPath();
};

}  // namespace bv
