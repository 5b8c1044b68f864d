/*
 * Loads and saves the game's single record, putting the protection of existing progress ahead of
 * writing. Load sorts a read into good, absent, unreadable for now or bad content, and falls back
 * to the backup only for bad content. When the file may still hold progress that could not be
 * read, Load places a hold on its path, and Save refuses that path until a later Load lifts it.
 * Load and Save catch exceptions and log them, so the caller gets a new record or false instead.
 */
#include "persist/SaveSystem.h"

#include "persist/NrbfCodec.h"
#include "platform/log/Log.h"
#include "platform/storage/DataDir.h"
#include "platform/storage/DurableFile.h"
#include "platform/storage/PendingWrites.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

namespace bv {
namespace {

using storage::ReadOutcome;

constexpr const char* kFileName = "bvl.svd";

std::string BackupPath(const std::string& path) { return path + ".bak"; }

// The file Load could not read at the moment, whose saves are off until it reads again.
struct Hold {
  // Empty while no file is held.
  std::string path;
  // Limits the refusal message to one per hold, however often the game tries to save.
  bool saveRefusalLogged = false;
};
Hold& hold() {
  static Hold h;
  return h;
}

// Replaces any earlier hold and rearms the refusal message, so each failed load is followed by at
// most one.
void HoldSaves(const std::string& path, const std::string& why) {
  hold() = {path, false};
  log::Error("SaveSystem : " + why + "; the game goes on with a new record for now, and saving is off until the "
             "file can be read again, so that the progress it holds is not saved over");
}

// Does nothing unless this very path is held, so ordinary loads log no message about saving being
// back on.
void ReleaseSaves(const std::string& path) {
  if (hold().path != path) return;
  hold() = {};
  log::Info("SaveSystem : " + path + " can be read again; saving is back on");
}

// `record` is meaningful only when the outcome is Ok; otherwise it holds defaults and `reason`
// says what went wrong.
struct Reading {
  ReadOutcome outcome = ReadOutcome::Failed;  // a file that does not decode is NotUsable
  SaveData record;
  std::string reason;
};

// A record still waiting for another process's lock is what this process has saved, so it is
// what a load gives.
Reading ReadRecord(const std::string& path) {
  const std::vector<std::uint8_t>* kept = storage::PendingBytes(path);
  // The pending bytes are copied and then decoded like bytes from disk, so both sources pass the
  // same checks.
  storage::FileRead file =
      kept ? storage::FileRead{ReadOutcome::Ok, *kept, {}} : storage::ReadSmallFile(path, SaveSystem::kMaxFileBytes);
  if (file.outcome != ReadOutcome::Ok) return {file.outcome, {}, file.reason};
  std::string error;
  std::optional<SaveData> record = NrbfCodec::Decode(file.bytes, &error);
  // Separates bad content from a failed read: LoadFrom may move a NotUsable file aside, but leaves
  // a Failed one in place.
  if (!record) return {ReadOutcome::NotUsable, {}, "it is not a valid save record: " + error};
  return {ReadOutcome::Ok, std::move(*record), {}};
}

bool WriteRecord(const std::string& path, const SaveData& data) {
  std::vector<std::uint8_t> bytes = NrbfCodec::Encode(data);
  // The same limit is given to ReadSmallFile when loading, so a larger record is refused here
  // while the previous save still exists.
  if (bytes.size() > SaveSystem::kMaxFileBytes) {
    log::Error("SaveSystem : not saving " + path + ": the record takes " + std::to_string(bytes.size()) +
               " bytes, more than the " + std::to_string(SaveSystem::kMaxFileBytes) + " a save file may hold");
    return false;
  }
  std::string error;
  // Every outcome but Failed counts as saved, including a write that has to wait; ReadRecord finds
  // such bytes through PendingBytes.
  if (storage::ReplaceSoon(path, std::move(bytes), true, "SaveSystem", &error) != storage::WriteOutcome::Failed)
    return true;
  log::Error("SaveSystem : could not save " + path + " (" + error + "); the previous save is kept. "
             "Check that the data directory is writable and the storage is not full.");
  return false;
}

// Moves an unreadable file aside (storage::SetAside), so it is kept and never overwritten.
// False when it stays in place.
bool SetAside(const std::string& path, const std::string& reason) {
  std::string error;
  if (auto aside = storage::SetAside(path, &error)) {
    log::Error("SaveSystem : the save file " + path + " cannot be used: " + reason + "; moved it to " + *aside);
    return true;
  }
  log::Error("SaveSystem : the save file " + path + " cannot be used: " + reason + ", and " + error);
  return false;
}

// Returns a usable record in every case. Whether later saves are allowed depends on the hold it
// leaves behind.
SaveData LoadFrom(const std::string& path) {
  Reading main = ReadRecord(path);
  switch (main.outcome) {
    case ReadOutcome::Ok:
      ReleaseSaves(path);
      // The move is needed because a member of a local is not moved implicitly on return; without
      // it the vectors would be copied.
      return std::move(main.record);
    case ReadOutcome::Failed:
      HoldSaves(path, "cannot read the save file " + path + " (" + main.reason + ")");
      return SaveData{};
    case ReadOutcome::Missing: {
      ReleaseSaves(path);
      log::Info("SaveSystem : no save file at " + path + "; a new record is started");
      SaveData fresh;
      WriteRecord(path, fresh);
      return fresh;
    }
    case ReadOutcome::NotUsable:
      break;
  }

  // The file's content is bad: the backup stands in, once it is known to be readable now.
  std::string backup = BackupPath(path);
  // The backup is read before the main file is moved. Were the main file moved first and the
  // backup then unreadable for a moment, the next load would find no main file and start a new
  // record without looking at the backup.
  Reading last = ReadRecord(backup);
  if (last.outcome == ReadOutcome::Failed) {
    HoldSaves(path, "the save file " + path + " cannot be used (" + main.reason + ") and its backup " + backup +
                        " cannot be read now (" + last.reason + ")");
    return SaveData{};
  }
  if (SetAside(path, main.reason)) {
    ReleaseSaves(path);
  } else {
    HoldSaves(path, "the unusable save file " + path + " is still in place");
  }
  // False when the bad file could not be moved, since the hold just placed names this path. The
  // record is then returned but not written, leaving the bad file untouched.
  const bool mayWrite = hold().path != path;
  if (last.outcome == ReadOutcome::Ok) {
    log::Error("SaveSystem : restored the last good save from " + backup);
    // Puts the restored record back under the main name, so that the next load does not take the
    // file for missing.
    if (mayWrite) WriteRecord(path, last.record);
    return std::move(last.record);
  }
  // A missing backup needs no action, but one with bad content is kept under another name too.
  if (last.outcome == ReadOutcome::NotUsable) SetAside(backup, last.reason);
  log::Error("SaveSystem : no usable save left; starting from a new record");
  SaveData fresh;
  if (mayWrite) WriteRecord(path, fresh);
  return fresh;
}

}  // namespace

std::string SaveSystem::GetPath() { return storage::PersistentDataPathAsIs() + "/" + kFileName; }

SaveData SaveSystem::Load() {
  try {
    storage::PersistentDataPath();  // creates the directory, so that a first launch can write
    // Save resolves links in the same way, so both compare the hold against the same path.
    return LoadFrom(storage::FollowLinks(GetPath()));
  } catch (const std::exception& e) {
    log::Error(std::string("SaveSystem : load failed: ") + e.what() + "; using a new record");
  } catch (...) {
    log::Error("SaveSystem : load failed; using a new record");
  }
  return SaveData{};
}

bool SaveSystem::Save(const SaveData& data) {
  try {
    storage::PersistentDataPath();  // creates the directory on the first save
    std::string path = storage::FollowLinks(GetPath());
    // The hold is set only by Load, so this check protects a file only once a load has run.
    if (hold().path == path) {
      if (!hold().saveRefusalLogged) {
        hold().saveRefusalLogged = true;
        log::Error("SaveSystem : not saving to " + path + ": it could not be read at the last load (see above), "
                   "and saving now could overwrite the progress it holds");
      }
      return false;
    }
    return WriteRecord(path, data);
  } catch (const std::exception& e) {
    log::Error(std::string("SaveSystem : save failed: ") + e.what() + "; the previous save is kept");
  } catch (...) {
    log::Error("SaveSystem : save failed; the previous save is kept");
  }
  return false;
}

// Follows the order of Load but changes nothing: no hold, no file moved, no new record written.
// `note` is filled when the result is not the main file's own record, `error` when there is no
// result; either may be null.
std::optional<SaveData> SaveSystem::Peek(std::string* error, std::string* note) {
  std::string path = storage::FollowLinks(GetPath());
  Reading main = ReadRecord(path);
  if (main.outcome == ReadOutcome::Ok) return std::move(main.record);
  if (main.outcome == ReadOutcome::Missing) {
    if (note) *note = "no save file at " + path + "; this is the record a new game starts with";
    return SaveData{};
  }
  // Stops here without trying the backup, because the main file may be good and newer than it.
  if (main.outcome == ReadOutcome::Failed) {
    if (error) *error = "cannot read " + path + ": " + main.reason;
    return std::nullopt;
  }
  std::string backup = BackupPath(path);
  Reading last = ReadRecord(backup);
  if (last.outcome == ReadOutcome::Ok) {
    if (note) *note = path + " cannot be used (" + main.reason + "); this is its backup " + backup;
    return std::move(last.record);
  }
  if (error) {
    *error = path + " cannot be used (" + main.reason + "), and neither can its backup " + backup + " (" +
             last.reason + ")";
  }
  return std::nullopt;
}

}  // namespace bv
