// The old high-score file kept under the name the game chose, when a save replaces a file the
// game could not read. That name never replaces anything: a name that is taken comes back as a
// failure (EEXIST, or EISDIR for a directory), and the game asks again with its next name, so
// that every table the game could not read is kept until the player removes it.
#pragma once

#include <optional>
#include <string>

#include "pc/dos/high_score_file_calls.h"

class KeptOldFile {
 public:
  // Keeps nothing when replacement.KeepOld is false.
  explicit KeptOldFile(const Replacement& replacement);
  ~KeptOldFile();  // takes back what a save that did not complete left
  KeptOldFile(const KeptOldFile&) = delete;
  KeptOldFile& operator=(const KeptOldFile&) = delete;

  // Before the new file is written: a hard link under the new name, the old file staying in its
  // place. Fails only when the name is taken or the old file cannot be kept at all.
  std::optional<SaveFailure> Link();
  // Once the new file is complete: where no link could be made, the old file moves to the name.
  std::optional<SaveFailure> MoveAside();
  // The rename over the old file failed: a file moved aside goes back.
  void PutBack();
  // The new file has replaced the old one: what is kept stays.
  void Keep() { made_ = Made::Nothing; }

 private:
  enum class Made { Nothing, Linked, MovedAside };

  std::string path_;
  std::string name_;          // empty: nothing to keep
  bool linkRefused_ = false;  // the file system or the old file's owner allows no link
  Made made_ = Made::Nothing;
};
