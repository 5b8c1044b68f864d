/*
 * Shares one table of wrappers over the POSIX calls, by reference, with all its callers.
 */
#include "platform/storage/FileCalls.h"

#include <fcntl.h>
#include <unistd.h>

namespace bv::storage {
namespace {

// ::open is variadic; this wrapper gives it the table's fixed signature.
int RealOpen(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t RealRead(int fd, void* buffer, std::size_t count) { return ::read(fd, buffer, count); }
int RealFsync(int fd) { return ::fsync(fd); }

}  // namespace

FileCalls& Calls() {
  static FileCalls calls{RealOpen, RealRead, RealFsync};
  return calls;
}

}  // namespace bv::storage
