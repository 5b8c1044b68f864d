/*
 * Does nothing with the path: no step follows a replace.
 */
#include "platform/storage/FileReplaced.h"

namespace bv::storage {

void FileReplaced(const std::string&) {}

}  // namespace bv::storage
