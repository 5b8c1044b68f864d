#pragma once

#include <string>
#include <string_view>

namespace bv::net {

// A URL as it may be written into a log or a trace: credentials in it (`user:password@` before
// the host) become `***@`, so a password given with --remote-host is never written down. The
// rest, and a URL without credentials, stays as it is.
std::string RedactedUrl(std::string_view url);

}  // namespace bv::net
