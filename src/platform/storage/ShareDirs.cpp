/*
 * Builds both candidates from the running program's path: /opt/x/bin/app gives
 * /opt/x/bin/share/brimvale, then /opt/x/share/brimvale; an unreadable link gives none.
 */
#include "platform/storage/ShareDirs.h"

namespace bv::storage {

std::vector<std::filesystem::path> ShareDirs() {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  fs::path dir = exe.parent_path();
  return {dir / "share/brimvale", dir.parent_path() / "share/brimvale"};
}

}  // namespace bv::storage
