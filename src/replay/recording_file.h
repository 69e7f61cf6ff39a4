// Recordings on disk: gzip-compressed text (a plain text file reads as well), read as a replay
// goes and written as the run goes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "replay/entry_source.h"
#include "replay/recording.h"
#include "replay/recording_parser.h"
#include "replay/recording_sink.h"

// Larger than any recording of a day's play: a file that unpacks to more is not a recording.
inline constexpr size_t MaxRecordingBytes = size_t{512} << 20;

// A recording's file, unpacked and parsed as it is read, a piece at a time: what it holds costs
// no more memory than a piece and a line.
class RecordingFileReader : public EntrySource {
 public:
  RecordingFileReader() = default;
  ~RecordingFileReader() override;
  RecordingFileReader(const RecordingFileReader&) = delete;
  RecordingFileReader& operator=(const RecordingFileReader&) = delete;

  // Opens path, a regular file, and reads its header; false with error (one line) when it cannot
  // be read, or its header is bad or cut short.
  bool Open(const std::string& path, std::string& error);
  const RecordingHeader& Header() const { return parser_.Header(); }
  // Reads the entries to the last without keeping any: false with error (one line) at the first
  // fault. A recording cut short after its header has none: it is whole up to the cut.
  bool Check(std::string& error);
  // Back to the first entry, for a replay to take them as it goes.
  bool Rewind(std::string& error);

  const RecordedEntry* Next() override;
  std::string Stopped() const override;
  // The entries stopped where the recording was cut short.
  bool Cut() const { return readError_.empty() && parser_.Cut(); }

 private:
  RecordingParser::Step Step();
  bool ReadHeader(std::string& error);
  std::string Fault() const;

  void* file_ = nullptr;  // zlib's gzFile
  RecordingParser parser_;
  RecordedEntry entry_;
  std::string piece_;
  size_t unpacked_ = 0;
  std::string readError_;  // the compressed data is damaged, or unpacks to too much
};

// A recording created as a new file (never over an existing one), readable by its owner alone: it
// holds the bytes of the high-score table the run read.
class RecordingWriter : public RecordingSink {
 public:
  RecordingWriter() = default;
  ~RecordingWriter() override;
  RecordingWriter(const RecordingWriter&) = delete;
  RecordingWriter& operator=(const RecordingWriter&) = delete;

  bool Open(const std::string& path, std::string& error);
  void Write(const std::string& text) override;
  // What was written so far reaches the file and unpacks from it, so that a run that is killed
  // keeps its recording up to here.
  void Flush() override;
  // Everything written reaches the file; false with error set when some of it did not.
  bool Close(std::string& error) override;
  // A run that is killed (the window's process, a machine that stops) keeps all but the last few
  // seconds of its recording, and the file is not flushed at every call, which would cost the
  // compression and the disk.
  std::chrono::milliseconds FlushEvery() const override { return std::chrono::seconds(2); }

 private:
  void* file_ = nullptr;  // zlib's gzFile
  bool failed_ = false;
  int errno_ = 0;
};

// A new recording file at path, its sink; nullptr with error (one line, naming it) when it cannot
// be created.
std::unique_ptr<RecordingSink> NewRecordingFile(const std::string& path, std::string& error);
