#pragma once

#include <ostream>
#include <string>

namespace bv::app {

// Reads all of a file, or of standard input when `path` is empty. False with the reason in
// `error` when it cannot be opened or a read fails partway (a directory, a disk error), so a
// cut input is never taken for a whole one.
bool ReadAllText(const std::string& path, std::string& out, std::string* error);

// Flushes an output stream. False with the reason in `error` when anything written to it was
// lost (a full disk, a closed pipe).
bool FlushOutput(std::ostream& out, std::string* error);

}  // namespace bv::app
