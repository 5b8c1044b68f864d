#include "Cli.h"

int main(int argc, char** argv) { return bv::app::RunCli(argc, argv); }
