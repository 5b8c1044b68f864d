#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bv::log {

// Outside text (a file's bytes, a script word, a JSON key) made fit for a one-line message: in
// double quotes, cut to `limit` bytes with "..." after the closing quote, and every byte outside
// printable ASCII (and the quote and backslash themselves) written as an escape like \n or \x1b.
std::string Quoted(std::string_view text, std::size_t limit = 60);

}  // namespace bv::log
