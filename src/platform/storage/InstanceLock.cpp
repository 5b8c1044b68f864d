#include "platform/storage/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace bv::storage {

bool ClaimDataDir(const std::string& dir, std::string* error) {
  std::string path = dir + "/brimvale.lock";
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    // Without the lock file the game still runs; it only cannot tell whether it is alone.
    if (error) *error = "cannot open " + path + ": " + std::strerror(errno);
    return true;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;  // the descriptor stays open: the claim lasts
  int code = errno;
  ::close(fd);
  if (code != EWOULDBLOCK) {
    if (error) *error = "cannot lock " + path + ": " + std::strerror(code);
    return true;
  }
  if (error) *error = "another Brimvale game is already running with the data folder " + dir;
  return false;
}

}  // namespace bv::storage
