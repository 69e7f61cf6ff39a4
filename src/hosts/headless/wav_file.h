// The speaker's output as a WAV file (DUVO_WAV), so that the game's sounds can be tested like its
// pictures.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// A 16-bit mono WAV file written as it goes; the header gets its sizes when it is closed.
class WavFile {
 public:
  bool Open(const std::string& path, int sampleRate);
  void Write(const int16_t* samples, size_t count);
  bool Close();  // false if any write failed
  bool IsOpen() const { return file_ != nullptr; }

 private:
  void WriteHeader();
  std::FILE* file_ = nullptr;
  int sampleRate_ = 44100;
  uint64_t samples_ = 0;
  bool failed_ = false;
};
