// `brimvale-headless`: every headless command runs here (`brimvale` starts it for them), in a
// process that never loads the desktop's libraries (SDL and all it pulls in would cost a short
// `sim` run most of its time). `play` asked of it goes on in brimvale-play beside this
// executable, with the same command line.
#include "Cli.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <unistd.h>

namespace {

int HandOverToTheWindow(char** argv) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    std::cerr << "brimvale: cannot find the brimvale executable: " << ec.message() << "\n";
    return 1;
  }
  const std::filesystem::path play = self.parent_path() / "brimvale-play";
  ::execv(play.c_str(), argv);
  std::cerr << "brimvale: cannot start the game window " << play << ": " << std::strerror(errno) << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  return bv::app::RunCli(argc, argv, [argv](const bv::app::PlayOptions&) { return HandOverToTheWindow(argv); });
}
