#pragma once

#include <cstddef>
#include <ostream>
#include <string>

namespace bv::app {

// The most text a tool reads: a script (a recording of a few hours' play takes well under this)
// or a record on standard input.
constexpr std::size_t kMaxTextBytes = std::size_t{32} << 20;

// Reads all of a file, or of standard input when `path` is empty. False with the reason in
// `error` when it cannot be read whole: not a regular file (a FIFO, a device, a directory,
// through a link too), more than kMaxTextBytes, or a read failing partway, so a cut input is
// never taken for a whole one.
bool ReadAllText(const std::string& path, std::string& out, std::string* error);

// Flushes an output stream. False with the reason in `error` when anything written to it was
// lost (a full disk, a closed pipe).
bool FlushOutput(std::ostream& out, std::string* error);

}  // namespace bv::app
