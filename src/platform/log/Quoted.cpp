/*
 * Escapes text byte by byte through one shared escape writer. Quoted escapes each byte from 0x7F
 * up, while OneLine looks one byte ahead to tell a C1 control from other UTF-8.
 */
#include "platform/log/Quoted.h"

namespace bv::log {
namespace {

// The byte is unsigned so that its halves can index kHex: 0x1B gives 1 and 11, written \x1b.
void AppendEscape(std::string& s, unsigned char b) {
  static constexpr char kHex[] = "0123456789abcdef";
  if (b == '\n') {
    s += "\\n";
  } else if (b == '\t') {
    s += "\\t";
  } else {
    s += "\\x";
    s += kHex[b >> 4];
    s += kHex[b & 0xF];
  }
}

}  // namespace

std::string Quoted(std::string_view text, std::size_t limit) {
  std::string s = "\"";
  // The limit counts input bytes, so escapes can make the result longer.
  for (char c : text.substr(0, limit)) {
    auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      s += '\\';
      s += c;
    } else if (b < 0x20 || b >= 0x7F) {
      AppendEscape(s, b);
    } else {
      s += c;
    }
  }
  s += '"';
  if (text.size() > limit) s += "...";
  return s;
}

std::string OneLine(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    // A C1 control is 0xC2 then 0x80 to 0x9F in UTF-8; a terminal may act on it as on ESC [.
    const bool c1 = b == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F &&
                    static_cast<unsigned char>(text[i + 1]) >= 0x80;
    // Takes both bytes: 0xC2 0x9B becomes \xc2\x9b, while 0xC2 0xA9 stays.
    if (c1) {
      AppendEscape(s, b);
      AppendEscape(s, static_cast<unsigned char>(text[++i]));
    } else if (b < 0x20 || b == 0x7F) {
      AppendEscape(s, b);
    } else {
      s += text[i];
    }
  }
  return s;
}

}  // namespace bv::log
