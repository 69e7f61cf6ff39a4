// The current folder changed to one of the test's for as long as an InFolder lives, and back
// afterwards, also when the test fails halfway: the program's files go where the test looks.
#pragma once

#include <filesystem>

class InFolder {
 public:
  explicit InFolder(const std::filesystem::path& folder)
      : before_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InFolder() { std::filesystem::current_path(before_); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  std::filesystem::path before_;
};
