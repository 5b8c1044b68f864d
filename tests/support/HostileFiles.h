#pragma once

#include "support/InjectedFailure.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>

namespace bv::testing {

// What may stand where the game expects a small file of its own: a FIFO (an ordinary open waits
// for a writer for ever), a link to an endless device, a file far too large, a folder, or a file
// it may not open.
enum class Hostile { Fifo, LinkToDevZero, Oversize, Directory, NoPermission };

struct HostileCase {
  Hostile kind;
  const char* name;
  const char* reason;  // what the error says
};

inline constexpr HostileCase kHostileFiles[] = {
    {Hostile::Fifo, "a FIFO", "it is a FIFO, not a regular file"},
    {Hostile::LinkToDevZero, "a link to /dev/zero", "it is a symbolic link to a character device, not a regular file"},
    {Hostile::Oversize, "a file over its size cap", "bytes, more than the"},
    {Hostile::Directory, "a directory", "it is a directory, not a regular file"},
    {Hostile::NoPermission, "a file it may not open", "Permission denied"},
};

// Puts the case at `path`: Oversize is a sparse file one byte over `cap`; NoPermission is a
// regular file holding `content` whose opening fails with EACCES for as long as the returned
// guard lives (injected: the tests may run as root, who may open anything).
inline std::unique_ptr<InjectedFailure> MakeHostile(Hostile kind, const std::string& path, std::size_t cap,
                                                    const std::string& content = "{}") {
  switch (kind) {
    case Hostile::Fifo:
      EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
      break;
    case Hostile::LinkToDevZero:
      std::filesystem::create_symlink("/dev/zero", path);
      break;
    case Hostile::Oversize:
      std::ofstream(path) << "";
      std::filesystem::resize_file(path, cap + 1);
      break;
    case Hostile::Directory:
      std::filesystem::create_directory(path);
      break;
    case Hostile::NoPermission:
      std::ofstream(path) << content;
      return std::make_unique<InjectedFailure>(path, InjectedFailure::Call::Open, EACCES);
  }
  return nullptr;
}

// Runs `call` and gives its result, failing the test unless it comes back within `seconds`
// (generous: the fault looked for is a hang). A call stuck opening the FIFO at `fifo` is freed
// after that by opening the FIFO's other end once, so that a failing test ends.
template <class Call>
auto ReturnsSoon(const std::string& fifo, Call call, double seconds = 10) {
  auto result = std::async(std::launch::async, std::move(call));
  if (result.wait_for(std::chrono::duration<double>(seconds)) == std::future_status::timeout) {
    ADD_FAILURE() << "still waiting after " << seconds << " s";
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;  // a writer freed this way writes into a closed pipe
    ::sigaction(SIGPIPE, &ignore, &old);
    int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (fd >= 0) ::close(fd);
    result.wait();
    ::sigaction(SIGPIPE, &old, nullptr);
  }
  return result.get();
}

}  // namespace bv::testing
