#include "platform/log/Quoted.h"

namespace bv::log {

std::string Quoted(std::string_view text, std::size_t limit) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string s = "\"";
  for (char c : text.substr(0, limit)) {
    auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      s += '\\';
      s += c;
    } else if (c == '\n') {
      s += "\\n";
    } else if (c == '\t') {
      s += "\\t";
    } else if (b < 0x20 || b >= 0x7F) {
      s += "\\x";
      s += kHex[b >> 4];
      s += kHex[b & 0xF];
    } else {
      s += c;
    }
  }
  s += '"';
  if (text.size() > limit) s += "...";
  return s;
}

}  // namespace bv::log
