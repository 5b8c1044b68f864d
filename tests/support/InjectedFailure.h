#pragma once

#include "platform/storage/FileCalls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace bv::testing {

// Makes the open or the read of one file fail with one error, as the system would for a
// moment (no permission, a disk error, no descriptors left), and puts the real calls back.
class InjectedFailure {
 public:
  enum class Call { Open, Read };

  InjectedFailure(std::string path, Call call, int error) : saved_(storage::Calls()) {
    target() = {std::move(path), call, error, -1};
    storage::Calls().open = [](const char* p, int flags, mode_t mode) {
      if (p == target().path && target().call == Call::Open) {
        errno = target().error;
        return -1;
      }
      int fd = ::open(p, flags, mode);
      if (p == target().path) target().fd = fd;
      return fd;
    };
    storage::Calls().read = [](int fd, void* buffer, std::size_t count) -> ssize_t {
      if (fd >= 0 && fd == target().fd) {
        errno = target().error;
        return -1;
      }
      return ::read(fd, buffer, count);
    };
  }
  ~InjectedFailure() {
    storage::Calls() = saved_;
    target() = {};
  }

 private:
  struct Target {
    std::string path;
    Call call = Call::Open;
    int error = 0;
    int fd = -1;
  };
  static Target& target() {
    static Target t;
    return t;
  }
  storage::FileCalls saved_;
};

}  // namespace bv::testing
