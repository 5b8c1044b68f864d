// `brimvale-sim.js`: the headless commands of `brimvale` for node. The game window is the page
// (build-web/dist/), so `play` here only says where it is.
#include "Cli.h"

#include <iostream>

int main(int argc, char** argv) {
  return bv::app::RunCli(argc, argv, [](const bv::app::PlayOptions&) {
    std::cerr << "brimvale: the game window is the page in build-web/dist/ (scripts/web.sh serves it)\n";
    return 1;
  });
}
