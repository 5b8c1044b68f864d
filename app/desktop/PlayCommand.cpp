// TEMPORARY: replaced by the desktop game's play command.
#include "Cli.h"
namespace bv::app {
void AddPlayCommand(CLI::App&, CommonOptions&, Action&) {}
}  // namespace bv::app
