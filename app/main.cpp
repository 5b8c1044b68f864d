// `brimvale`: every headless command runs here, in a process that never loads the desktop's
// libraries (SDL and all it pulls in would cost a short `sim` run most of its time). `play`, and
// `brimvale` alone, go on in brimvale-play beside this executable, with the same command line.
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

// `play` (or no command at all) that asks for no help: brimvale-play reads and checks the same
// command line in the same way, so building it here first would only hold the window back.
bool GoesStraightToTheWindow(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "play") != 0) return false;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "-h", 2) == 0 || std::strncmp(argv[i], "--help", 6) == 0) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (GoesStraightToTheWindow(argc, argv)) return HandOverToTheWindow(argv);
  return bv::app::RunCli(argc, argv, [argv](const bv::app::PlayOptions&) { return HandOverToTheWindow(argv); });
}
