// In the browser build there is no /proc/self/exe. Under node the shipped files lie beside the
// program's .js file, on the real disk; the page has them packed into its virtual file system at
// /share/brimvale.
#include "platform/storage/ShareDirs.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

namespace bv::storage {
namespace {
// clang-format off
EM_JS(char*, ProgramDirectory, (), {
  const dir = (typeof __dirname === 'string' && ENVIRONMENT_IS_NODE) ? __dirname : '/';
  return allocateUTF8(dir);
});
// clang-format on
}  // namespace

std::vector<std::filesystem::path> ShareDirs() {
  char* raw = ProgramDirectory();
  const std::filesystem::path dir(raw);
  std::free(raw);
  return {dir / "share/brimvale", dir.parent_path() / "share/brimvale"};
}

}  // namespace bv::storage
