// `brimvale`: hands the command line, unchanged, to the program beside it that runs it:
// `brimvale-play` for the window (`play`, or no command at all, unless help is asked for) and
// `brimvale-headless` for everything else. It uses nothing but the C library and is linked
// statically, so handing over costs the window's start and a `sim` run next to nothing, where a
// launcher with the game's libraries would load them once for itself before the program it
// starts loads them again.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

bool GoesToTheWindow(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "play") != 0) return false;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "-h", 2) == 0 || std::strncmp(argv[i], "--help", 6) == 0) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  char program[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program);
  if (length <= 0 || static_cast<size_t>(length) >= sizeof program) {
    std::fprintf(stderr, "brimvale: cannot find the brimvale executable: %s\n",
                 length < 0 ? std::strerror(errno) : "its path is too long");
    return 1;
  }
  program[length] = '\0';
  const char* name = GoesToTheWindow(argc, argv) ? "brimvale-play" : "brimvale-headless";
  char* slash = std::strrchr(program, '/');
  if (!slash || static_cast<size_t>(slash + 1 - program) + std::strlen(name) >= sizeof program) {
    std::fprintf(stderr, "brimvale: cannot name the program beside %s\n", program);
    return 1;
  }
  std::strcpy(slash + 1, name);
  ::execv(program, argv);
  std::fprintf(stderr, "brimvale: cannot start %s: %s\n", program, std::strerror(errno));
  return 1;
}
