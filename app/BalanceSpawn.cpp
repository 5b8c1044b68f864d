/*
 * Starts child processes through posix_spawnp and counts the cores open to this process.
 * SpawnChild builds null-terminated argument and environment arrays, sets the child's signal
 * state, then spawns. The arrays hold pointers into the caller's strings and `environ`, so both
 * must stay unchanged until the call returns.
 */
#include "BalanceSpawn.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string_view>
#include <thread>

extern char** environ;

namespace bv::app {

pid_t SpawnChild(const std::vector<std::string>& args, const posix_spawn_file_actions_t& files,
                 const std::vector<std::string>& environment) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The caller's environment but for the names `environment` sets, then those.
  auto nameOf = [](std::string_view entry) { return entry.substr(0, entry.find('=') + 1); };  // "NAME="
  std::vector<char*> envp;
  // With FOO=1 inherited and FOO=2 in `environment`, both names come out as "FOO=", so the
  // inherited entry is left out and the child sees FOO once.
  for (char** e = environ; *e; ++e)
    if (std::none_of(environment.begin(), environment.end(), [&](const std::string& set) { return nameOf(set) == nameOf(*e); }))
      envp.push_back(*e);
  for (const std::string& set : environment) envp.push_back(const_cast<char*>(set.c_str()));
  envp.push_back(nullptr);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  // The mask and the default set count only when these flags are set.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int error = posix_spawnp(&pid, argv[0], &files, &attr, argv.data(), envp.data());
  posix_spawnattr_destroy(&attr);
  if (error == 0) return pid;
  // posix_spawnp returns its error number; it goes into errno last, after the cleanup call.
  errno = error;
  return -1;
}

int CoresToRunOn() {
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  // hardware_concurrency may return 0 when the count is unknown.
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace bv::app
