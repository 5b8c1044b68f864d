// The browser build starts no processes: `balance` there reports that it cannot start its runs.
#include "BalanceSpawn.h"

#include <cerrno>

namespace bv::app {

pid_t SpawnChild(const std::vector<std::string>&, const posix_spawn_file_actions_t&, const std::vector<std::string>&) {
  errno = ENOSYS;
  return -1;
}

int CoresToRunOn() { return 1; }

}  // namespace bv::app
