// `brimvale-play`: the command line of `brimvale` with the window linked in. `brimvale` starts it
// for `play` (and for `brimvale` alone) with its own arguments.
#include "Cli.h"
#include "DesktopGame.h"

int main(int argc, char** argv) { return bv::app::RunCli(argc, argv, bv::desktop::RunDesktopGame); }
