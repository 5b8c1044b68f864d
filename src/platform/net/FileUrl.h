#pragma once

#include <cstddef>
#include <string>

// A file:// document, read as every local file is (storage::ReadSmallFile), so a FIFO, a device
// or a folder there is refused at once rather than holding the frame in an open. Both HTTP
// clients read file:// URLs this way, never through the network library.
namespace bv::net {

struct FileUrlRead {
  std::string body;
  std::string error;  // empty when read
};

bool IsFileUrl(const std::string& url);

// Reads the file a file:// URL names ("file:///p", "file://localhost/p", %XX escapes decoded).
FileUrlRead ReadFileUrl(const std::string& url, std::size_t maxBytes);

}  // namespace bv::net
