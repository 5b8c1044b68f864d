#include "platform/net/RedactedUrl.h"

#include <algorithm>

namespace bv::net {

std::string RedactedUrl(std::string_view url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return std::string(url);
  // The authority runs from the scheme to the path, the query or the fragment; its credentials
  // end at its last '@', since a password may hold one of its own.
  const std::size_t start = scheme + 3;
  const std::size_t end = std::min(url.find_first_of("/?#", start), url.size());
  const std::size_t at = url.substr(start, end - start).rfind('@');
  if (at == std::string_view::npos) return std::string(url);
  return std::string(url.substr(0, start)) + "***" + std::string(url.substr(start + at));
}

}  // namespace bv::net
