#include "platform/storage/DurableFile.h"

#include "platform/log/Log.h"
#include "platform/storage/FileCalls.h"
#include "platform/storage/FileReplaced.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <thread>

namespace bv::storage {
namespace {

// errno as text; read it before building any other string, which may change errno.
std::string Errno() { return std::strerror(errno); }

std::string DirectoryOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What is at a path, for a reason: "a FIFO", "a symbolic link to a character device".
std::string KindOf(mode_t mode) {
  if (S_ISREG(mode)) return "a regular file";
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "a symbolic link";
}

std::string KindAt(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return "something that cannot be examined";
  if (!S_ISLNK(st.st_mode)) return KindOf(st.st_mode);
  if (::stat(path.c_str(), &st) != 0) return "a symbolic link that leads nowhere";
  return "a symbolic link to " + KindOf(st.st_mode);
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes now, so a failing close (a late write error) can be reported.
  bool Close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;  // no progress and no reason given
    if (n <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

// Opens the regular file at `path` itself and stats it into `st`, or gives -1 with the outcome
// and the reason. O_NONBLOCK: opening a FIFO waits for its other end otherwise, which may never
// come. O_NOFOLLOW: a link at the path is reported, not gone through.
int OpenRegular(const std::string& path, int flags, struct stat& st, ReadOutcome& outcome, std::string& reason) {
  int raw = -1;
  do raw = Calls().open(path.c_str(), flags | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0644);
  while (raw < 0 && errno == EINTR);
  if (raw < 0) {
    const int code = errno;
    reason = "cannot open it: " + Errno();
    outcome = ReadOutcome::Failed;  // permissions, a disk error, no descriptors: it may open later
    if (code == ENOENT) {
      outcome = ReadOutcome::Missing;
      reason = "it does not exist";
    } else if (code == ELOOP || code == ENXIO || code == EISDIR) {  // a link; a FIFO with no reader, a socket; a folder
      outcome = ReadOutcome::NotUsable;
      reason = "it is " + KindAt(path) + ", not a regular file";
    }
    return -1;
  }
  Fd fd(raw);
  if (::fstat(fd.get(), &st) != 0) {
    outcome = ReadOutcome::Failed;
    reason = "cannot stat it: " + Errno();
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    outcome = ReadOutcome::NotUsable;
    reason = "it is " + KindOf(st.st_mode) + ", not a regular file";
    return -1;
  }
  return fd.Release();
}

std::string& throwawayFolder() {
  static std::string folder;
  return folder;
}

// Whether `path` is a file of the throwaway folder itself, whose content nobody needs after a crash.
bool IsThrowaway(const std::string& path) {
  const std::string& folder = throwawayFolder();
  return !folder.empty() && DirectoryOf(path) == folder;
}

// Waits until what was written to `fd` (a file, or a folder's new names) is on the disk, unless
// it belongs to the throwaway folder.
bool Flush(int fd, const std::string& path) { return IsThrowaway(path) || Calls().fsync(fd) == 0; }

// Temporary files are named <file>.tmp-<pid>-<n>, so that no two saves share one.
std::string TempPrefix(const std::string& path) { return path + ".tmp-"; }

// Creates a new file at a name no one else uses and fills it durably. Returns its name, or an
// empty string with the reason in `error` (nothing is left behind then).
std::string WriteNewFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string* error) {
  static std::atomic<unsigned> counter{0};
  std::string temp;
  int raw = -1;
  for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
    temp = TempPrefix(path) + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    // O_EXCL never follows a link planted at the name, and never reuses a file another save is writing.
    raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (raw < 0 && errno != EEXIST) break;
  }
  Fd fd(raw);
  if (fd.get() < 0) {
    *error = "cannot create " + temp + ": " + Errno();
    return {};
  }
  const char* step = nullptr;
  errno = 0;
  if (!WriteAll(fd.get(), bytes)) {
    step = "write";
  } else if (!Flush(fd.get(), path)) {
    step = "fsync";
  } else if (!fd.Close()) {
    step = "close";
  }
  if (step) {
    *error = std::string(step) + " of " + temp + " failed: " + Errno();
    ::unlink(temp.c_str());
    return {};
  }
  return temp;
}

// Keeps the file about to be replaced as the backup. A hard link copies nothing and leaves the
// file in place throughout; where links are not supported the bytes are copied. Either way the
// backup is renamed into place, so it too is replaced atomically. Runs under the lock, so the
// staged name is this process's alone.
void KeepAsBackup(const std::string& path) {
  std::string backup = path + ".bak";
  std::string staged = backup + ".tmp";
  std::string error;
  ::unlink(staged.c_str());  // left by an interrupted save
  if (::link(path.c_str(), staged.c_str()) != 0) {
    if (errno == ENOENT) return;  // no file yet
    error = Errno();
    // A file system without hard links (the browser's: EMLINK) says so before it looks for the
    // file, so "no file yet" can show only here.
    FileRead old = ReadSmallFile(path, 64u << 20);
    if (old.outcome == ReadOutcome::Missing) return;
    staged = old.outcome == ReadOutcome::Ok ? WriteNewFile(backup, old.bytes, &error) : std::string();
    if (staged.empty()) {
      log::Error("cannot keep the previous " + path + " as " + backup + ": " + error);
      return;
    }
  }
  if (::rename(staged.c_str(), backup.c_str()) != 0) {
    error = Errno();
    ::unlink(staged.c_str());
    log::Error("cannot keep the previous " + path + " as " + backup + ": " + error);
  }
}

// A save killed between creating its temporary file and renaming it leaves the file behind.
// Anything older than any save can take is such a leftover.
void RemoveLeftovers(const std::string& path) {
  constexpr std::time_t kStaleSeconds = 600;
  std::string dir = DirectoryOf(path);
  std::string prefix = BaseName(TempPrefix(path));
  DIR* listing = ::opendir(dir.c_str());
  if (!listing) return;
  std::time_t now = std::time(nullptr);
  while (dirent* entry = ::readdir(listing)) {
    if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0) continue;
    std::string name = dir + "/" + entry->d_name;
    struct stat st {};
    if (::lstat(name.c_str(), &st) == 0 && now - st.st_mtime > kStaleSeconds) ::unlink(name.c_str());
  }
  ::closedir(listing);
}

}  // namespace

FileRead ReadSmallFile(const std::string& path, std::size_t maxBytes) {
  FileRead result;
  auto fail = [&](ReadOutcome outcome, std::string reason) {
    result.outcome = outcome;
    result.reason = std::move(reason);
    result.bytes.clear();
    return result;
  };
  ReadOutcome outcome = ReadOutcome::Failed;
  std::string reason;
  struct stat st {};
  Fd fd(OpenRegular(path, O_RDONLY, st, outcome, reason));
  if (fd.get() < 0) return fail(outcome, reason);
  auto size = static_cast<std::size_t>(st.st_size);
  if (size > maxBytes)
    return fail(ReadOutcome::NotUsable, "it is " + std::to_string(size) + " bytes, more than the " +
                                            std::to_string(maxBytes) + " such a file may hold");

  result.bytes.resize(size);
  std::size_t got = 0;
  while (got < size) {
    ssize_t n = Calls().read(fd.get(), result.bytes.data() + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(ReadOutcome::Failed, "cannot read it: " + Errno());
    if (n == 0) break;  // it shrank since fstat
    got += static_cast<std::size_t>(n);
  }
  result.bytes.resize(got);
  result.outcome = ReadOutcome::Ok;
  return result;
}

std::string FollowLinks(const std::string& path) {
  std::string current = path;
  for (int hop = 0; hop < 40; ++hop) {  // the system's own limit on links in a row
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0) return current;  // nothing there yet
    if (!S_ISLNK(st.st_mode)) return S_ISREG(st.st_mode) ? current : path;
    std::string target(static_cast<std::size_t>(st.st_size) + 256, '\0');
    ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
    if (n <= 0) return path;
    target.resize(static_cast<std::size_t>(n));
    current = target.front() == '/' ? target : DirectoryOf(current) + "/" + target;
  }
  return path;
}

bool AppendToFile(const std::string& path, std::string_view text, std::string* error) {
  ReadOutcome outcome = ReadOutcome::Failed;
  std::string reason;
  struct stat st {};
  Fd fd(OpenRegular(path, O_WRONLY | O_APPEND | O_CREAT, st, outcome, reason));
  if (fd.get() < 0) {
    if (error) *error = reason;
    return false;
  }
  const char* step = nullptr;
  errno = 0;
  if (!WriteAll(fd.get(), std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))) {
    step = "cannot write to it: ";
  } else if (!Flush(fd.get(), path)) {
    step = "cannot flush it: ";
  } else if (!fd.Close()) {
    step = "cannot close it: ";
  }
  if (step && error) *error = step + Errno();
  return !step;
}

ReplaceOutcome ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes, bool keepBackup,
                           std::chrono::milliseconds lockWait, std::string* error) {
  auto failed = [&](std::string why) {
    if (error) *error = std::move(why);
    return ReplaceOutcome::Failed;
  };
  const std::string lockPath = path + ".lock";
  Fd lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (lock.get() < 0) return failed("cannot open " + lockPath + ": " + Errno());
  // Another process may hold the lock as long as it likes, so it is only tried, again and again,
  // until lockWait is spent.
  const auto deadline = std::chrono::steady_clock::now() + lockWait;
  while (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return failed("cannot lock " + lockPath + ": " + Errno());
    if (std::chrono::steady_clock::now() >= deadline) {
      if (error) *error = lockPath + " is held by another process";
      return ReplaceOutcome::LockHeld;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  // A file that holds these very bytes already (a session's start saves the record it has just
  // read) is left alone: writing it again would cost two flushes and make the backup a second
  // copy of the same record, in place of the one before it.
  if (const FileRead current = ReadSmallFile(path, bytes.size());
      current.outcome == ReadOutcome::Ok && std::equal(current.bytes.begin(), current.bytes.end(), bytes.begin(), bytes.end()))
    return ReplaceOutcome::Replaced;
  std::string why;
  std::string temp = WriteNewFile(path, bytes, &why);
  if (temp.empty()) return failed(why);
  if (keepBackup) KeepAsBackup(path);
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    why = "rename of " + temp + " failed: " + Errno();
    ::unlink(temp.c_str());
    return failed(why);
  }
  RemoveLeftovers(path);
  lock.Close();  // flushing the folder needs no lock
  // The rename is durable only once the folder itself is flushed.
  std::string dir = DirectoryOf(path);
  Fd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dirFd.get() < 0 || !Flush(dirFd.get(), path)) {
    std::string reason = Errno();
    log::Error("saved " + path + ", but could not flush its folder: " + reason + "; a power loss now may undo it");
  }
  FileReplaced(path);
  return ReplaceOutcome::Replaced;
}

void SetThrowawayFolder(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  throwawayFolder() = std::move(folder);
}

std::optional<std::string> SetAside(const std::string& path, std::string* error) {
  for (int n = 1; n <= 1000; ++n) {
    std::string aside = path + ".unreadable-" + std::to_string(n);
    struct stat st {};
    if (::lstat(aside.c_str(), &st) == 0) continue;
    if (::rename(path.c_str(), aside.c_str()) == 0) return aside;
    if (error) *error = "it cannot be moved to " + aside + ": " + Errno();
    return std::nullopt;
  }
  if (error) *error = "it cannot be moved aside: 1000 earlier ones are in the way; remove old " + path + ".unreadable-* files";
  return std::nullopt;
}

}  // namespace bv::storage
