// `brimvale` hands every headless command to brimvale-headless, without the desktop's libraries,
// which used to cost a short `sim` run most of its time, and `play` to brimvale-play. The
// dynamic loader lists what each process (the runs `balance` starts among them) loads. None of
// them talks to a server (the documents are the shipped file:// ones), so none loads libcurl.
#include "TextIo.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
  std::string text;
  bv::app::ReadAllText(file.string(), text, nullptr);
  return text;
}

TEST(HeadlessExecutable, OnlyPlayLoadsTheDesktop) {
  const fs::path dir = fs::temp_directory_path() / ("brimvale-headless-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "one.txt") << "frames 1\n";
  const std::string data = " --data-dir '" + (dir / "data").string() + "'";
  struct Case {
    std::string args;
    int status;
    std::string output;  // in standard output or error
    bool desktop;        // SDL loaded by some process
    int processes;       // at least
  } cases[] = {
      {"--version", 0, "brimvale ", false, 1},
      {"--help", 0, "--fullscreen", false, 1},
      {"play --help", 0, "--record", false, 1},
      {"sim --script '" + (dir / "one.txt").string() + "'" + data, 0, R"("frame":1)", false, 1},
      {"save dump" + data, 0, "currentLevel", false, 1},
      {"balance --levels 1 --runs 1 --out '" + (dir / "report").string() + "'", 0, "level", false, 2},
      // The desktop reads the script before it opens a window, so no display is needed to see
      // that the arguments reached it.
      {"play --script '" + (dir / "missing.txt").string() + "'" + data, 2, "brimvale play:", true, 1},
      // `brimvale` alone takes every option of `play`.
      {"--script '" + (dir / "missing.txt").string() + "' --record r.txt --trace t.jsonl --screenshot-dir shots --unpaced" +
           data,
       2, "brimvale play:", true, 1},
  };
  for (const Case& c : cases) {
    const fs::path ld = dir / "ld";
    fs::remove_all(ld);
    fs::create_directories(ld);
    const std::string cmd = "cd '" + dir.string() + "' && LD_DEBUG=files LD_DEBUG_OUTPUT='" + (ld / "pid").string() +
                            "' '" + BRIMVALE_EXE + "' " + c.args + " > out.txt 2>&1";
    const int raw = std::system(cmd.c_str());
    const std::string out = Read(dir / "out.txt");
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, c.status) << c.args << "\n" << out;
    EXPECT_NE(out.find(c.output), std::string::npos) << c.args << "\n" << out;
    int processes = 0;
    bool desktop = false, network = false;
    for (const fs::directory_entry& e : fs::directory_iterator(ld)) {
      ++processes;
      const std::string loaded = Read(e.path());
      desktop = desktop || loaded.find("libSDL2") != std::string::npos;
      network = network || loaded.find("libcurl") != std::string::npos;
    }
    EXPECT_GE(processes, c.processes) << c.args;
    EXPECT_EQ(desktop, c.desktop) << c.args;
    EXPECT_FALSE(network) << c.args;
  }
  fs::remove_all(dir);
}

}  // namespace
