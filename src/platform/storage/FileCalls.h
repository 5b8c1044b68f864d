#pragma once

#include <sys/types.h>

#include <cstddef>

namespace bv::storage {

// The system calls through which the storage layer opens, reads and flushes files. They are the
// real ones; a test swaps an entry to make a call fail on cue (a full descriptor table, a disk
// error) or to see which files are flushed, and puts it back afterwards.
struct FileCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*read)(int fd, void* buffer, std::size_t count);
  int (*fsync)(int fd);
};

FileCalls& Calls();

}  // namespace bv::storage
