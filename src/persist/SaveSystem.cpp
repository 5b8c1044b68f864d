#include "persist/SaveSystem.h"

#include "persist/NrbfCodec.h"
#include "platform/log/Log.h"
#include "platform/storage/DataDir.h"
#include "platform/storage/DurableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <span>
#include <vector>

namespace bv {
namespace {

constexpr const char* kFileName = "bvl.svd";
// A record is a few hundred bytes; anything this large is not one, so it is not read at all.
constexpr off_t kMaxFileSize = 1 << 20;

using storage::Errno;

// Sidecar files of the save file, all in the same directory so renames stay atomic.
std::string BackupPath(const std::string& path) { return path + ".bak"; }

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

enum class ReadStatus { Ok, Missing, Unreadable };

struct ReadResult {
  ReadStatus status = ReadStatus::Unreadable;
  SaveData record;
  std::string reason;  // why the file is unreadable
};

ReadResult Fail(std::string reason) { return {ReadStatus::Unreadable, {}, std::move(reason)}; }

ReadResult ReadRecord(const std::string& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return {ReadStatus::Missing, {}, {}};
    return Fail("cannot open it: " + Errno());
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return Fail("cannot stat it: " + Errno());
  if (!S_ISREG(st.st_mode)) return Fail("it is not a regular file");
  if (st.st_size > kMaxFileSize) return Fail(std::to_string(st.st_size) + " bytes is too large for a save record");

  // Save files fit the stack buffer; the heap is only for unusually large event tables.
  std::array<std::uint8_t, 4096> stackBuffer;
  std::vector<std::uint8_t> heapBuffer;
  std::span<std::uint8_t> buffer(stackBuffer);
  auto size = static_cast<std::size_t>(st.st_size);
  if (size > buffer.size()) {
    heapBuffer.resize(size);
    buffer = heapBuffer;
  }
  std::size_t got = 0;
  while (got < size) {
    ssize_t n = ::read(fd.get(), buffer.data() + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail("cannot read it: " + Errno());
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }

  std::string error;
  std::optional<SaveData> record = NrbfCodec::Decode(buffer.first(got), &error);
  if (!record) return Fail("it is not a valid save record: " + error);
  return {ReadStatus::Ok, std::move(*record), {}};
}

void SaveFailed(const std::string& path, const std::string& step) {
  log::Error("SaveSystem : could not save " + path + " (" + step + "); the previous save is kept. "
             "Check that the data directory is writable and the storage is not full.");
}

// Keeps the file about to be replaced as the last-good copy. A hard link copies nothing and
// leaves bvl.svd in place throughout; it is staged under its own name and renamed, so the
// backup is replaced atomically too. Where links are not supported the old file is renamed
// instead, and Load restores from the backup should a crash come before the next rename.
void KeepAsBackup(const std::string& path) {
  std::string backup = BackupPath(path);
  std::string staged = backup + ".tmp";
  int result = ::link(path.c_str(), staged.c_str());
  if (result != 0 && errno == EEXIST) {  // left by an interrupted save
    ::unlink(staged.c_str());
    result = ::link(path.c_str(), staged.c_str());
  }
  if (result == 0) result = ::rename(staged.c_str(), backup.c_str());
  else if (errno == ENOENT) return;  // no file yet, or a restore under way: the backup stays
  else result = ::rename(path.c_str(), backup.c_str());
  if (result != 0) {
    std::string why = Errno();
    log::Error("SaveSystem : cannot keep the previous save as " + backup + ": " + why);
  }
}

// Writes the new file beside the old one and replaces it; the old one is kept as the backup
// just before. Any failure before the rename leaves the old file as it was.
bool WriteFile(const std::string& path, const SaveData& data) {
  std::vector<std::uint8_t> bytes = NrbfCodec::Encode(data);
  storage::ReplaceResult result = storage::ReplaceFile(path, bytes, [&] { KeepAsBackup(path); });
  if (!result.ok) {
    SaveFailed(path, result.error);
    return false;
  }
  if (!result.warning.empty())
    log::Error("SaveSystem : saved " + path + ", but " + result.warning + "; a power loss now may undo the save.");
  return true;
}

// Moves an unreadable file aside (see storage::SetAside). Returns the new name, or nullopt if it stays in place.
std::optional<std::string> SetAside(const std::string& path) {
  std::string error;
  std::optional<std::string> aside = storage::SetAside(path, &error);
  if (!aside) log::Error("SaveSystem : " + error + "; it is left in place and will not be overwritten by this load.");
  return aside;
}

// Logs why the file is unreadable and moves it aside. False when it could not be moved.
bool Quarantine(const std::string& path, const std::string& reason) {
  std::optional<std::string> aside = SetAside(path);
  if (!aside) {
    log::Error("SaveSystem : the save file " + path + " cannot be used: " + reason);
    return false;
  }
  log::Error("SaveSystem : the save file " + path + " cannot be used: " + reason + "; moved it to " + *aside);
  return true;
}

SaveData LoadFrom(const std::string& path) {
  ReadResult main = ReadRecord(path);
  if (main.status == ReadStatus::Ok) return std::move(main.record);

  // From here the main file is missing or unreadable. It is rewritten only once it is out of the way.
  bool mayWrite = true;
  if (main.status == ReadStatus::Unreadable) mayWrite = Quarantine(path, main.reason);

  std::string backup = BackupPath(path);
  ReadResult last = ReadRecord(backup);
  if (last.status == ReadStatus::Ok) {
    log::Error("SaveSystem : restored the last good save from " + backup +
               (main.status == ReadStatus::Missing ? " (" + path + " was missing)" : std::string()));
    if (mayWrite) WriteFile(path, last.record);
    return std::move(last.record);
  }
  if (last.status == ReadStatus::Unreadable) Quarantine(backup, last.reason);

  // The first launch, or nothing readable left: a new record, written so the file exists.
  if (main.status == ReadStatus::Unreadable || last.status == ReadStatus::Unreadable) {
    log::Error("SaveSystem : no usable save left; starting from a new record");
  }
  SaveData fresh;
  if (mayWrite) WriteFile(path, fresh);
  return fresh;
}

}  // namespace

std::string SaveSystem::GetPath() { return storage::PersistentDataPath() + "/" + kFileName; }

SaveData SaveSystem::Load() {
  try {
    return LoadFrom(GetPath());
  } catch (const std::exception& e) {
    log::Error(std::string("SaveSystem : load failed: ") + e.what() + "; using a new record");
  } catch (...) {
    log::Error("SaveSystem : load failed; using a new record");
  }
  return SaveData{};
}

void SaveSystem::Save(const SaveData& data) {
  try {
    WriteFile(GetPath(), data);
  } catch (const std::exception& e) {
    log::Error(std::string("SaveSystem : save failed: ") + e.what() + "; the previous save is kept");
  } catch (...) {
    log::Error("SaveSystem : save failed; the previous save is kept");
  }
}

}  // namespace bv
