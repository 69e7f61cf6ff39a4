// A folder under the temporary directory for the files of one test. It is made empty on the first
// call in a test and removed when the test ends without a failure; after a failure it stays, and
// a line on the test's output says where, so that what the test left can be looked at.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

namespace scratch_dir {

namespace fs = std::filesystem;

// Gives back the rights that a test may have taken away, so that every entry can be removed:
// a folder needs them to be listed and to have its entries removed.
inline void MakeRemovable(const fs::path& folder) {
  std::error_code ignored;
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    // Not through links: their targets are not the test's.
    if (it->symlink_status(ignored).type() == fs::file_type::directory) MakeRemovable(it->path());
  }
}

inline void Remove(const fs::path& folder) {
  std::error_code error;
  if (!fs::exists(fs::symlink_status(folder, error))) return;
  MakeRemovable(folder);
  fs::remove_all(folder, error);
  if (error) {
    std::printf("Scratch folder %s could not be removed: %s\n", folder.c_str(),
                error.message().c_str());
    std::fflush(stdout);
  }
}

// Ends the folder of the test that made one, when the test has ended.
class Keeper : public ::testing::EmptyTestEventListener {
 public:
  // The current test's folder, made on the first call.
  fs::path FolderOf(const ::testing::TestInfo& test) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!folder_) {
      std::string name = std::string("duvo-") + test.test_suite_name() + "-" + test.name();
      for (char& c : name)
        if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '-') c = '_';
      folder_ = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
      Remove(*folder_);
      fs::create_directories(*folder_);
    }
    return *folder_;
  }

  void OnTestEnd(const ::testing::TestInfo& test) override {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!folder_) return;
    if (test.result()->Failed()) {
      std::printf("Scratch folder kept: %s\n", folder_->c_str());
      std::fflush(stdout);
    } else {
      Remove(*folder_);
    }
    folder_.reset();
  }

 private:
  std::mutex mutex_;
  std::optional<fs::path> folder_;
};

inline Keeper& TheKeeper() {
  // GoogleTest owns and deletes its listeners.
  static Keeper* const keeper = [] {
    auto* k = new Keeper;
    ::testing::UnitTest::GetInstance()->listeners().Append(k);
    return k;
  }();
  return *keeper;
}

}  // namespace scratch_dir

// The current test's folder; every call in one test gives the same.
inline std::filesystem::path ScratchDir() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  if (test == nullptr) {
    std::fprintf(stderr, "ScratchDir() is for the body, set-up and tear-down of a test\n");
    std::abort();
  }
  return scratch_dir::TheKeeper().FolderOf(*test);
}

// A new empty folder in the current test's folder: stem-1, stem-2 and so on, each call its own.
inline std::filesystem::path NewScratchDir(const std::string& stem) {
  const std::filesystem::path base = ScratchDir();
  for (int n = 1;; ++n) {
    const std::filesystem::path folder = base / (stem + "-" + std::to_string(n));
    if (std::filesystem::create_directory(folder)) return folder;
  }
}
