/*
 * Gives a reader script bytes from a descriptor or from memory by the same call, and either may
 * return fewer than asked.
 */
#include "hosts/headless/script_source.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

long FdScriptSource::Read(char* buffer, size_t capacity, std::string& why) {
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, capacity);
    if (n >= 0) return static_cast<long>(n);
    if (errno == EINTR) continue;
    why = std::strerror(errno);
    return -1;
  }
}

long MemoryScriptSource::Read(char* buffer, size_t capacity, std::string&) {
  size_t n = text_.size() - at_;
  // Sizes {3, 0} cap reads at 3, 1, 3, 1; an unraised 0 would look like the end.
  if (!chunkSizes_.empty())
    n = std::min(n, std::max<size_t>(chunkSizes_[reads_++ % chunkSizes_.size()], 1));
  n = std::min(n, capacity);
  if (n > 0) std::memcpy(buffer, text_.data() + at_, n);
  at_ += n;
  return static_cast<long>(n);
}
