#include "scores/high_score_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/keyboard.h"
#include "platform/process.h"
#include "shell/set_colours.h"
#include "text/console.h"

namespace {

constexpr uint8_t Black = 0;
constexpr uint8_t LightGrey = 7;
constexpr uint8_t White = 15;

constexpr int Capacities[FieldsPerEntry] = {ScoreTextCapacity, LinesTextCapacity, NameCapacity,
                                            DayTextCapacity,   MonthTextCapacity, YearTextCapacity};

void DiscardWaitingKeys() {
  while (KeyWaiting()) ReadKey();
}

void WriteLine(uint8_t foreground, std::string_view text) {
  SetColours(foreground, Black);
  ConsoleWrite(text);
  ConsoleWriteLineEnd();
}

void ReportUnreadableFile() {
  WriteLine(White, "Achtung !");
  WriteLine(LightGrey, "Die MURVEK-DUVO Highscore-Datei konnte nicht korrekt geladen werden !");
  WriteLine(LightGrey,
            "Die m\x94"
            "glicherweise vorhandene, fehlerhafte Datei wird \x81"
            "berschrieben !");
  WriteLine(LightGrey, "Taste, um fortzufahren . . .");
  ReadKey();
}

// Reads the file over the table; false when it cannot be opened or a read fails. A file that
// ends early leaves the fields it did not complete at their defaults.
bool ReadHighScoreFile() {
  std::FILE* file = std::fopen(HighScoreFileName, "rb");
  if (file == nullptr) return false;
  HighScoreReader reader;
  int byte = 0;
  while ((byte = std::getc(file)) != EOF)
    if (!ReadHighScoreByte(reader, static_cast<uint8_t>(byte))) break;
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  return !failed;
}

// Shows what went wrong on the text screen and on standard error, waits for a key so that the
// report can be read before the window closes, and ends the program.
struct SaveStep {
  const char* german;   // for the screen: "Beim ... von"
  const char* english;  // for standard error
};
constexpr SaveStep Creating = {"Anlegen", "creating"};
constexpr SaveStep Writing = {"Schreiben", "writing"};
constexpr SaveStep Flushing = {"Sichern", "flushing"};
constexpr SaveStep Closing = {
    "Schlie\xE1"
    "en",
    "closing"};
constexpr SaveStep Renaming = {"Umbenennen", "renaming"};

[[noreturn]] void StopOnSaveFailure(const SaveStep& step, const std::string& file, int error) {
  const char* reason = std::strerror(error);
  std::fprintf(stderr, "duvo: cannot save the high scores in %s: %s %s failed: %s\n",
               HighScoreFileName, step.english, file.c_str(), reason);
  ConsoleWindow(1, 1, 80, 25);
  SetColours(LightGrey, Black);
  ConsoleClearScreen();
  WriteLine(White, "Fehler !");
  WriteLine(LightGrey, std::string("Die MURVEK-DUVO Highscore-Datei ") + HighScoreFileName +
                           " konnte nicht gespeichert werden !");
  WriteLine(LightGrey, std::string("Beim ") + step.german + " von " + file + ": " + reason);
  WriteLine(LightGrey, std::string("Die bisherige Datei ") + HighScoreFileName +
                           " bleibt unver\x84"
                           "ndert.");
  WriteLine(LightGrey, "Taste, um das Programm zu beenden . . .");
  DiscardWaitingKeys();
  ReadKey();
  EndProgram(SaveFailedExitCode);
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Creates the temporary file beside the table's, never opening one that is already there: it may
// be another program's save under the same process id (in another container sharing the
// directory), which writing over would mix the two tables, or be left by a killed program.
int CreateTemporaryFile(std::string& temporary) {
  const std::string stem = std::string(HighScoreFileName) + "." + std::to_string(::getpid());
  for (int attempt = 0;; ++attempt) {
    temporary = stem + (attempt == 0 ? "" : "." + std::to_string(attempt)) + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST || attempt == 999) return fd;
  }
}

// Best effort: makes the rename itself durable. The new table is complete either way.
void FlushDirectory() {
  const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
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
  if (reader.fieldsRead >= HighScoreFields) return false;
  const int field = reader.fieldsRead % FieldsPerEntry;
  if (byte != FieldTerminator) {
    if (static_cast<int>(reader.field.size()) < Capacities[field])
      reader.field += static_cast<char>(static_cast<uint8_t>(byte - ScrambleOffset));
    return true;
  }
  HighScoreEntry& entry = HighScoreTable[reader.fieldsRead / FieldsPerEntry + 1];
  EntryField(entry, field) = reader.field;
  reader.field.clear();
  ++reader.fieldsRead;
  return reader.fieldsRead < HighScoreFields;
}

void ResetHighScores() {
  for (int place = 1; place <= HighScorePlaces; ++place)
    HighScoreTable[place] = DefaultHighScoreEntry;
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
  if (!ReadHighScoreFile()) {
    ResetHighScores();
    ReportUnreadableFile();
  }
  DiscardWaitingKeys();
}

// The table goes to a new file beside the old one, which only the final rename replaces: a crash,
// a full disk or a closed window in mid-write can never leave half a table behind.
void SaveHighScores() {
  const std::string bytes = HighScoreBytes();
  const std::string target = HighScoreFileName;
  std::string temporary;
  const int fd = CreateTemporaryFile(temporary);
  if (fd < 0) StopOnSaveFailure(Creating, temporary, errno);
  const SaveStep* failedStep = nullptr;
  if (!WriteAll(fd, bytes))
    failedStep = &Writing;
  else if (::fsync(fd) != 0)
    failedStep = &Flushing;
  if (failedStep != nullptr) {
    const int error = errno;
    ::close(fd);
    ::unlink(temporary.c_str());
    StopOnSaveFailure(*failedStep, temporary, error);
  }
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    StopOnSaveFailure(Closing, temporary, error);
  }
  if (std::rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    StopOnSaveFailure(Renaming, temporary + " -> " + target, error);
  }
  FlushDirectory();
}
