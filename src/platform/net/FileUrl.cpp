#include "platform/net/FileUrl.h"

#include "platform/storage/DurableFile.h"

#include <strings.h>

namespace bv::net {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecoded(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A cut or malformed escape stays as it is; %20 gives 2 * 16 + 0 = 32, a space.
    const int high = s[i] == '%' && i + 2 < s.size() ? HexDigit(s[i + 1]) : -1;
    const int low = high >= 0 ? HexDigit(s[i + 2]) : -1;
    if (low < 0) {
      out += s[i];
      continue;
    }
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

}  // namespace

bool IsFileUrl(const std::string& url) { return url.size() >= 7 && ::strncasecmp(url.c_str(), "file://", 7) == 0; }

FileUrlRead ReadFileUrl(const std::string& url, std::size_t maxBytes) {
  // Call only after IsFileUrl: substr throws on a URL shorter than 7.
  std::string path = url.substr(7);
  // Erases 9 of the 10 matched characters to keep the path's leading slash.
  if (::strncasecmp(path.c_str(), "localhost/", 10) == 0) path.erase(0, 9);
  path = PercentDecoded(path);
  if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos)
    return {.error = "a file:// URL must name a path on this machine"};
  storage::FileRead file = storage::ReadSmallFile(storage::FollowLinks(path), maxBytes);
  if (file.outcome != storage::ReadOutcome::Ok) return {.error = "cannot read " + path + ": " + file.reason};
  return {.body = std::string(file.bytes.begin(), file.bytes.end())};
}

}  // namespace bv::net
