#include "TextIo.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace bv::app {

bool ReadAllText(const std::string& path, std::string& out, std::string* error) {
  const std::string name = path.empty() ? "standard input" : path;
  int fd = path.empty() ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = "cannot open " + name + ": " + std::strerror(errno);
    return false;
  }
  out.clear();
  char buffer[65536];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (error) *error = "cannot read " + name + ": " + std::strerror(errno);
      ok = false;
      break;
    }
    if (n == 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  if (!path.empty()) ::close(fd);
  return ok;
}

bool FlushOutput(std::ostream& out, std::string* error) {
  errno = 0;
  out.flush();
  if (out) return true;
  if (error) *error = errno ? std::strerror(errno) : "the output stream failed";
  return false;
}

}  // namespace bv::app
