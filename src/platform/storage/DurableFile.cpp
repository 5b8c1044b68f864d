#include "platform/storage/DurableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace bv::storage {
namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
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

}  // namespace

std::string Errno() { return std::strerror(errno); }

std::string DirectoryOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

ReplaceResult ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes,
                          const std::function<void()>& beforeReplace) {
  ReplaceResult result;
  std::string temp = path + ".tmp";
  {
    Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (fd.get() < 0) {
      std::string why = Errno();
      result.error = "cannot create " + temp + ": " + why;
      return result;
    }
    const char* step = nullptr;
    errno = 0;
    if (!WriteAll(fd.get(), bytes)) {
      step = "write";
    } else if (::fsync(fd.get()) != 0) {
      step = "fsync";
    } else if (!fd.Close()) {
      step = "close";
    }
    if (step) {
      std::string why = Errno();
      result.error = std::string(step) + " of " + temp + " failed: " + why;
      ::unlink(temp.c_str());
      return result;
    }
  }

  if (beforeReplace) beforeReplace();
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    std::string why = Errno();
    result.error = "rename of " + temp + " failed: " + why;
    ::unlink(temp.c_str());
    return result;
  }
  result.ok = true;
  // The rename is durable only once the directory itself is flushed.
  std::string dir = DirectoryOf(path);
  Fd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dirFd.get() < 0 || ::fsync(dirFd.get()) != 0) {
    std::string why = Errno();
    result.warning = "could not flush its directory: " + why;
  }
  return result;
}

std::optional<std::string> SetAside(const std::string& path, std::string* error) {
  for (int n = 1; n <= 1000; ++n) {
    std::string aside = path + ".unreadable-" + std::to_string(n);
    struct stat st {};
    if (::lstat(aside.c_str(), &st) == 0) continue;
    if (::rename(path.c_str(), aside.c_str()) == 0) return aside;
    std::string why = Errno();
    if (error) *error = "cannot move the unreadable file " + path + " to " + aside + ": " + why;
    return std::nullopt;
  }
  if (error) *error = "cannot move the unreadable file " + path + " aside: 1000 earlier ones are in the way; remove old " +
                      path + ".unreadable-* files";
  return std::nullopt;
}

}  // namespace bv::storage
