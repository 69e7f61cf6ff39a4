/*
 * Streams 16-bit samples to disk behind a 44-byte header that is written twice. Open puts down a
 * header with zero sizes to hold the place, Write appends samples and counts them, and Close
 * rewrites the header from that count before the file takes its name. A failed write only sets a
 * flag, which Close turns into an error and a discarded file.
 */
#include "hosts/headless/wav_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

WavFile::~WavFile() {
  if (file_ != nullptr) std::fclose(file_);
}

bool WavFile::Open(const std::string& path, int sampleRate, std::string& error) {
  const int fd = name_.Create(path, error);
  if (fd < 0) return false;
  file_ = ::fdopen(fd, "wb");
  if (file_ == nullptr) {
    // Read before close, which may change errno.
    error = std::strerror(errno);
    ::close(fd);
    return false;
  }
  sampleRate_ = sampleRate;
  samples_ = 0;
  failed_ = false;
  WriteHeader();
  return true;
}

void WavFile::WriteHeader() {
  // Sizes stop at what a WAV header can hold; a longer recording is cut there.
  const uint32_t dataBytes = static_cast<uint32_t>(std::min<uint64_t>(samples_ * 2, 0xFFFFFFF0u));
  uint8_t h[44] = {'R', 'I', 'F', 'F', 0,  0, 0,   0,   'W', 'A', 'V', 'E', 'f', 'm', 't',
                   ' ', 16,  0,   0,   0,  1, 0,   1,   0,   0,   0,   0,   0,   0,   0,
                   0,   0,   2,   0,   16, 0, 'd', 'a', 't', 'a', 0,   0,   0,   0};
  // The RIFF size leaves out the first 8 bytes: 100 samples make 200 data bytes and a size of 236.
  Put32(h + 4, 36 + dataBytes);
  Put32(h + 24, static_cast<uint32_t>(sampleRate_));
  Put32(h + 28, static_cast<uint32_t>(sampleRate_ * 2));
  Put32(h + 40, dataBytes);
  if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h, 1, 44, file_) != 44) failed_ = true;
  // Later samples must go after what is already there, not over it.
  std::fseek(file_, 0, SEEK_END);
}

void WavFile::Write(const int16_t* samples, size_t count) {
  if (file_ == nullptr || count == 0) return;
  if (samples_ * 2 + count * 2 > 0xFFFFFFF0u) return;
  uint8_t buffer[8192];
  size_t done = 0;
  while (done < count) {
    const size_t n = std::min<size_t>(count - done, sizeof buffer / 2);
    for (size_t i = 0; i < n; ++i) {
      // As unsigned, -2 is 0xFFFE and goes out low byte first, FE FF, on any host.
      const uint16_t v = static_cast<uint16_t>(samples[done + i]);
      buffer[i * 2] = static_cast<uint8_t>(v & 0xFF);
      buffer[i * 2 + 1] = static_cast<uint8_t>(v >> 8);
    }
    if (std::fwrite(buffer, 1, n * 2, file_) != n * 2) failed_ = true;
    done += n;
  }
  samples_ += count;
}

bool WavFile::Close(std::string& error) {
  if (file_ == nullptr) return !failed_;
  WriteHeader();
  // Buffered bytes go out here, so a full disk may first show now.
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  if (failed_) {
    name_.Discard();
    error = "writing " + name_.Path() + " failed";
    return false;
  }
  if (name_.Name(error)) return true;
  // The sound is whole: it stays where it was written, and the player is told where that is.
  error = "cannot name the sound " + name_.Path() + " (" + error + "); it is kept as " +
          name_.TemporaryPath();
  // A repeated Close then reports failure too.
  failed_ = true;
  return false;
}
