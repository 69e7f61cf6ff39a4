#include "replay/recording_file.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>

namespace {

gzFile Gz(void* file) {
  return static_cast<gzFile>(file);
}

std::string GzError(gzFile file, int savedErrno) {
  int code = Z_OK;
  const char* text = gzerror(file, &code);
  if (code == Z_ERRNO) return std::strerror(savedErrno);
  return text != nullptr && *text != '\0' ? text : "unknown error";
}

}  // namespace

std::optional<std::string> ReadRecordingFile(const std::string& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  gzFile file = gzdopen(fd, "rb");
  if (file == nullptr) {
    ::close(fd);
    error = "out of memory";
    return std::nullopt;
  }
  std::string text;
  char buffer[65536];
  for (;;) {
    errno = 0;
    const int n = gzread(file, buffer, sizeof buffer);
    if (n < 0) {
      error = GzError(file, errno);
      gzclose(file);
      return std::nullopt;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
    if (text.size() > MaxRecordingBytes) {
      gzclose(file);
      error = "unpacks to more than " + std::to_string(MaxRecordingBytes >> 20) + " MiB";
      return std::nullopt;
    }
  }
  // A compressed file cut short reads up to the cut and then says so only here.
  const int closed = gzclose(file);
  if (closed == Z_BUF_ERROR) {
    error = "the compressed data is cut short";
    return std::nullopt;
  }
  if (closed != Z_OK) {
    error = "the compressed data is damaged";
    return std::nullopt;
  }
  return text;
}

RecordingWriter::~RecordingWriter() {
  std::string ignored;
  Close(ignored);
}

bool RecordingWriter::Open(const std::string& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  file_ = gzdopen(fd, "wb6");
  if (file_ == nullptr) {
    ::close(fd);
    error = "out of memory";
    return false;
  }
  return true;
}

void RecordingWriter::Write(const std::string& text) {
  if (file_ == nullptr || failed_ || text.empty()) return;
  errno = 0;
  if (gzwrite(Gz(file_), text.data(), static_cast<unsigned>(text.size())) == 0) {
    failed_ = true;
    errno_ = errno;
  }
}

bool RecordingWriter::Close(std::string& error) {
  if (file_ == nullptr) return !failed_;
  errno = 0;
  const int closed = gzclose(Gz(file_));
  file_ = nullptr;
  if (!failed_ && closed != Z_OK) {
    failed_ = true;
    errno_ = errno;
  }
  if (failed_) error = errno_ != 0 ? std::strerror(errno_) : "write failed";
  return !failed_;
}
