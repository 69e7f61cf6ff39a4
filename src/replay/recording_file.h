// Recordings on disk: gzip-compressed text (a plain text file reads as well).
#pragma once

#include <optional>
#include <string>

// Larger than any recording of a day's play: a file that unpacks to more is not a recording.
inline constexpr size_t MaxRecordingBytes = size_t{512} << 20;

// The whole text of the recording at path; nullopt with error set when it cannot be read.
std::optional<std::string> ReadRecordingFile(const std::string& path, std::string& error);

class RecordingWriter {
 public:
  RecordingWriter() = default;
  ~RecordingWriter();
  RecordingWriter(const RecordingWriter&) = delete;
  RecordingWriter& operator=(const RecordingWriter&) = delete;

  bool Open(const std::string& path, std::string& error);
  void Write(const std::string& text);
  // Everything written reaches the file; false with error set when some of it did not.
  bool Close(std::string& error);

 private:
  void* file_ = nullptr;  // zlib's gzFile
  bool failed_ = false;
  int errno_ = 0;
};
