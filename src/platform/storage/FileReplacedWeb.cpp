#include "platform/storage/FileReplaced.h"

#include <emscripten/emscripten.h>

namespace bv::storage {
namespace {
// The page (web/page/brimvale-page.js) copies the data folder into IndexedDB; under node the files
// are the disk's and there is no page.
// clang-format off
EM_JS(void, TellPage, (const char* path), {
  if (Module.fileReplaced) Module.fileReplaced(UTF8ToString(path));
});
// clang-format on
}  // namespace

void FileReplaced(const std::string& path) { TellPage(path.c_str()); }

}  // namespace bv::storage
