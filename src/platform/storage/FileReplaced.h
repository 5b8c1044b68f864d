#pragma once

#include <string>

namespace bv::storage {

// Called once a durable replace of `path` is on disk (ReplaceFile). On a real disk there is no
// more to do; in the browser the files live in memory until they are copied into the page's
// IndexedDB, so it asks the page to do that now.
void FileReplaced(const std::string& path);

}  // namespace bv::storage
