#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace bv::app {

// Starts `args` (args[0] a path, or a name looked up on PATH) with `files` applied, as a fresh
// process as far as signals go: nothing blocked, SIGINT and SIGTERM at their defaults, whatever
// the balance tool itself blocks or ignores while it waits for its runs. `environment` holds
// NAME=value settings over the tool's own environment. The child's id, or -1 with errno set when
// it cannot start (ENOENT: no such program).
pid_t SpawnChild(const std::vector<std::string>& args, const posix_spawn_file_actions_t& files,
                 const std::vector<std::string>& environment = {});

// The cores this process may run on, which a batch engine (Slurm's cpusets, taskset) may hold
// to fewer than the machine has: how many runs to start at once.
int CoresToRunOn();

}  // namespace bv::app
