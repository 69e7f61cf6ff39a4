#include "scores/high_score_file.h"

#include <cerrno>
#include <optional>
#include <vector>

#include "pc/dos/high_score_file_calls.h"
#include "pc/host.h"
#include "scores/file_reports.h"
#include "scores/lock_wait.h"
#include "scores/ranking.h"

namespace {

constexpr int Capacities[FieldsPerEntry] = {ScoreTextCapacity, LinesTextCapacity, NameCapacity,
                                            DayTextCapacity,   MonthTextCapacity, YearTextCapacity};

struct NewHighScore {
  int32_t Score;
  HighScoreEntry Entry;
};

// What the file held when the table was last loaded or saved, and the places this game has
// added since: a save that finds the file changed by another program adds them to that.
std::optional<HighScoreFileRead> KnownFile;
std::vector<NewHighScore> NewHighScores;

// Defaults, then the file's bytes over them until all fields are read.
void TakeTableBytes(const std::string& bytes) {
  for (int place = 1; place <= HighScorePlaces; ++place)
    HighScoreTable[place] = DefaultHighScoreEntry;
  HighScoreReader reader;
  for (const char c : bytes)
    if (!ReadHighScoreByte(reader, static_cast<uint8_t>(c))) break;
}

// A file with anything but exactly the table the game would write for it: it ends early, goes
// on after the last field, or has a field beyond its capacity.
bool IsDamaged(const HighScoreFileRead& read) {
  return read.State == HighScoreFileState::Read && (read.Cut || !IsWholeTable(read.Bytes));
}

// The table as the file holds it now, with this game's new places ranked into it again.
void MergeInto(const HighScoreFileRead& now) {
  TakeTableBytes(now.State == HighScoreFileState::Read ? now.Bytes : std::string());
  for (const NewHighScore& added : NewHighScores) {
    const int place = RankResult(added.Score);
    if (place > 0) HighScoreTable[place] = added.Entry;
  }
}

// The owner's read permission, in the numbering of the permission bits that the host reports.
constexpr uint32_t OwnerMayRead = 0400;

// The old file's permission bits, and always readable by its owner: a table the game could
// not read back would be lost at the next save.
std::optional<uint32_t> NewFileMode(const HighScoreFileRead& old) {
  if (!old.Mode || old.State == HighScoreFileState::Missing) return std::nullopt;
  return *old.Mode | OwnerMayRead;
}

// Names for a file the game could not read: "dhigh.duv.bak", then "dhigh.duv.2.bak" and on, so
// that a later episode never replaces what an earlier one kept, which may be the only copy of the
// real table (the second keeps what the game itself wrote over the first).
constexpr int MaxKeptNames = 999;

std::string KeptName(const std::string& path, int generation) {
  return generation == 1 ? path + ".bak" : path + "." + std::to_string(generation) + ".bak";
}

bool NameTaken(const std::optional<SaveFailure>& failure) {
  return failure && failure->Step == SaveStep::Keeping &&
         (failure->Error == EEXIST || failure->Error == EISDIR);
}

// The host keeps the old file only under a name that is free and says when one is taken; the
// game then asks with its next name. Each answer is in a recording, so a replay comes to the
// same name.
std::optional<SaveFailure> ReplaceKeeping(Replacement replacement, KeptFile& kept) {
  for (int generation = 1;; ++generation) {
    replacement.KeepAs = KeptName(replacement.Path, generation);
    const std::optional<SaveFailure> failure = ReplaceHighScoreFile(replacement);
    if (!NameTaken(failure) || generation == MaxKeptNames) {
      if (!failure) kept.Name = replacement.KeepAs;
      return failure;
    }
    if (failure->Error == EISDIR) kept.Directories.push_back(replacement.KeepAs);
  }
}

}  // namespace

const HighScoreEntry DefaultHighScoreEntry = {
    "     00000", "000", "    Murvek Bitfabrik", "01", "01", "1990",
};

std::array<HighScoreEntry, HighScorePlaces + 1> HighScoreTable;

std::string& EntryField(HighScoreEntry& entry, int field) {
  switch (field) {
    case 0:
      return entry.ScoreText;
    case 1:
      return entry.LinesText;
    case 2:
      return entry.Name;
    case 3:
      return entry.DayText;
    case 4:
      return entry.MonthText;
    default:
      return entry.YearText;
  }
}

const std::string& EntryField(const HighScoreEntry& entry, int field) {
  return EntryField(const_cast<HighScoreEntry&>(entry), field);
}

int FieldCapacity(int field) {
  return Capacities[field];
}

bool ReadHighScoreByte(HighScoreReader& reader, uint8_t byte) {
  if (reader.FieldsRead >= HighScoreFields) return false;
  const int field = reader.FieldsRead % FieldsPerEntry;
  if (byte != FieldTerminator) {
    if (static_cast<int>(reader.Field.size()) < Capacities[field])
      reader.Field += static_cast<char>(static_cast<uint8_t>(byte - ScrambleOffset));
    return true;
  }
  HighScoreEntry& entry = HighScoreTable[reader.FieldsRead / FieldsPerEntry + 1];
  EntryField(entry, field) = reader.Field;
  reader.Field.clear();
  ++reader.FieldsRead;
  return reader.FieldsRead < HighScoreFields;
}

void ResetHighScores() {
  TakeTableBytes(std::string());
  KnownFile.reset();
  NewHighScores.clear();
}

bool IsWholeTable(const std::string& bytes) {
  int fields = 0;
  size_t length = 0;
  for (const char c : bytes) {
    if (fields == HighScoreFields) return false;
    if (static_cast<uint8_t>(c) != FieldTerminator) {
      if (++length > static_cast<size_t>(Capacities[fields % FieldsPerEntry])) return false;
      continue;
    }
    ++fields;
    length = 0;
  }
  return fields == HighScoreFields;
}

std::string HighScoreBytes() {
  std::string bytes;
  for (int place = 1; place <= HighScorePlaces; ++place)
    for (int field = 0; field < FieldsPerEntry; ++field) {
      for (const char c : EntryField(HighScoreTable[place], field))
        bytes += static_cast<char>(static_cast<uint8_t>(static_cast<uint8_t>(c) + ScrambleOffset));
      bytes += static_cast<char>(FieldTerminator);
    }
  return bytes;
}

void LoadHighScores() {
  ResetHighScores();
  const std::string path = ResolveHighScoreFile(HighScoreFileName);
  HighScoreFileRead read = ReadHighScoreFile(path);
  if (read.State == HighScoreFileState::Read)
    TakeTableBytes(read.Bytes);
  else
    ReportUnloadableFile(path, read);
  KnownFile = std::move(read);
  DiscardWaitingKeys();
}

void NoteNewHighScore(int32_t score, const HighScoreEntry& entry) {
  NewHighScores.push_back({score, entry});
}

// Under the lock the file is read again: when another program sharing the directory has saved
// since this one loaded, its places stay and this game's are ranked in among them. Otherwise the
// table is written exactly as it stands.
bool SaveHighScores() {
  const std::string path = ResolveHighScoreFile(HighScoreFileName);
  // Never without the lock: another program's save, going on later, would drop this one.
  const std::unique_ptr<HighScoreFileLock> lock = WaitForHighScoreLock(path);
  if (!lock->Held())
    StopOnSaveFailure({SaveStep::Locking, path + ".lock", lock->Error()},
                      ReadHighScoreFile(path).State);
  const HighScoreFileRead now = ReadHighScoreFile(path);
  if (now.State == HighScoreFileState::NotRegular) {
    lock->Release();
    // A link the host would not follow has its refusal as the error.
    const int error = now.Directory ? EISDIR : now.Error != 0 ? now.Error : NotRegularError;
    StopOnSaveFailure({SaveStep::Replacing, path, error}, now.State);
  }
  if (KnownFile && !SameHighScoreFile(*KnownFile, now)) MergeInto(now);
  const bool keepOld = now.State == HighScoreFileState::Unreadable || IsDamaged(now);
  const std::string bytes = HighScoreBytes();
  KeptFile kept;
  const Replacement replacement{path, bytes, NewFileMode(now), keepOld, ""};
  const auto failure =
      keepOld ? ReplaceKeeping(replacement, kept) : ReplaceHighScoreFile(replacement);
  lock->Release();  // before a report that waits for a key
  if (failure) StopOnSaveFailure(*failure, now.State);
  FilesChanged();
  HighScoreFileRead saved;
  saved.State = HighScoreFileState::Read;
  saved.Bytes = bytes;
  KnownFile = saved;
  NewHighScores.clear();
  if (keepOld) ReportKeptFile(path, now, kept);
  return keepOld;
}
