#include "TextIo.h"

#include "platform/storage/DurableFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace bv::app {

bool ReadAllText(const std::string& path, std::string& out, std::string* error) {
  out.clear();
  if (!path.empty()) {
    // A link is followed to a regular file only: the user named the file.
    storage::FileRead file = storage::ReadSmallFile(storage::FollowLinks(path), kMaxTextBytes);
    if (file.outcome != storage::ReadOutcome::Ok) {
      if (error) *error = "cannot read " + path + ": " + file.reason;
      return false;
    }
    out.assign(file.bytes.begin(), file.bytes.end());
    return true;
  }
  // Standard input is a pipe or a terminal, read as it comes.
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (error) *error = std::string("cannot read standard input: ") + std::strerror(errno);
      return false;
    }
    if (n == 0) return true;
    if (out.size() + static_cast<std::size_t>(n) > kMaxTextBytes) {
      if (error) *error = "standard input holds more than the " + std::to_string(kMaxTextBytes) + " bytes it may";
      return false;
    }
    out.append(buffer, static_cast<std::size_t>(n));
  }
}

bool FlushOutput(std::ostream& out, std::string* error) {
  errno = 0;
  out.flush();
  if (out) return true;
  if (error) *error = errno ? std::strerror(errno) : "the output stream failed";
  return false;
}

}  // namespace bv::app
