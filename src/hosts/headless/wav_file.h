// The speaker's output as a WAV file (DUVO_WAV), so that the game's sounds can be tested like its
// pictures.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "replay/output_file.h"

// A 16-bit mono WAV file written as it goes; the header gets its sizes when it is closed. It is
// written under a name of its own beside the one asked for, which it takes when it is closed whole:
// a file by that name is never replaced, and a run that is killed leaves no WAV without its sizes
// under it.
class WavFile {
 public:
  ~WavFile();
  // false with error set when the file cannot be created.
  bool Open(const std::string& path, int sampleRate, std::string& error);
  void Write(const int16_t* samples, size_t count);
  // false with error set if any write failed, or the file could not take its name.
  bool Close(std::string& error);
  bool IsOpen() const { return file_ != nullptr; }

 private:
  void WriteHeader();
  FileUnderTemporaryName name_;
  std::FILE* file_ = nullptr;
  int sampleRate_ = 44100;
  uint64_t samples_ = 0;
  bool failed_ = false;
};
