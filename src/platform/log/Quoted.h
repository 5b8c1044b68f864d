#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bv::log {

// Outside text (a file's bytes, a script word, a JSON key) made fit for a one-line message: in
// double quotes, cut to `limit` bytes with "..." after the closing quote, and every byte outside
// printable ASCII (and the quote and backslash themselves) written as an escape like \n or \x1b.
std::string Quoted(std::string_view text, std::size_t limit = 60);

// Text made fit for one line of a log file or a terminal, whole and unquoted: every control
// character (below 0x20, DEL, and U+0080 to U+009F in UTF-8) written as an escape like \n or
// \x1b, so that it can neither start a line of its own nor send a terminal an escape code. Other
// text, UTF-8 included, stays as it is.
std::string OneLine(std::string_view text);

}  // namespace bv::log
