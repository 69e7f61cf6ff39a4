#include "scores/lock_wait.h"

#include <array>
#include <cstdio>

#include "pc/dos/program.h"
#include "pc/host.h"
#include "pc/keyboard/pc_keys.h"
#include "pc/video/video.h"
#include "scores/file_reports.h"
#include "scores/high_score_file.h"

namespace {

constexpr uint8_t LightGrey = 0x07;  // on black, as the reports write
constexpr uint8_t White = 0x0F;

// The box covers the table's head (the frame, the title and the column heads), so that every
// place, the new ones too, stays in sight while the game waits.
constexpr int BoxRows = 6;
constexpr int BoxLines = BoxRows - 2;
constexpr int BoxTextWidth = TextColumns - 4;  // inside the frame, a blank either side

using BoxText = std::array<std::string, BoxLines>;

BoxText Waiting() {
  return {
      "Bitte warten !",
      "Ein anderes Programm sperrt gerade die MURVEK-DUVO Highscore-Datei !",
      "Die neuen Eintr\x84ge werden gespeichert, sobald sie wieder frei ist.",
      "Esc, um ohne Speichern abzubrechen . . .",
  };
}

BoxText GivenUp() {
  return {
      "Abgebrochen !",
      "Die MURVEK-DUVO Highscore-Datei " + std::string(HighScoreFileName) +
          " wurde nicht gespeichert !",
      "Die neuen Eintr\x84ge in der Liste unten gehen verloren.",
      "Taste, um das Programm zu beenden . . .",
  };
}

// The cells under the box as they were, to be put back once the lock is taken.
class UnderTheBox {
 public:
  UnderTheBox() {
    for (int row = 0; row < BoxRows; ++row)
      for (int column = 0; column < TextColumns; ++column)
        cells_[Cell(column, row)] = {TextChar(column, row), TextAttr(column, row)};
  }
  void PutBack() const {
    for (int row = 0; row < BoxRows; ++row)
      for (int column = 0; column < TextColumns; ++column) {
        const auto [character, attribute] = cells_[Cell(column, row)];
        WriteTextCell(column, row, character, attribute);
      }
  }

 private:
  static size_t Cell(int column, int row) {
    return static_cast<size_t>(row * TextColumns + column);
  }
  std::array<std::pair<uint8_t, uint8_t>, BoxRows * TextColumns> cells_{};
};

// One row of the box: its left edge, the filling between, and its right edge.
void WriteBoxRow(int row, uint8_t left, uint8_t fill, uint8_t right) {
  WriteTextCell(0, row, left, LightGrey);
  for (int column = 1; column < TextColumns - 1; ++column)
    WriteTextCell(column, row, fill, LightGrey);
  WriteTextCell(TextColumns - 1, row, right, LightGrey);
}

// A double frame; the first line white, the others light grey, as the reports have them.
void DrawBox(const BoxText& text) {
  WriteBoxRow(0, 0xC9, 0xCD, 0xBB);
  for (int line = 0; line < BoxLines; ++line) {
    const int row = line + 1;
    WriteBoxRow(row, 0xBA, ' ', 0xBA);
    const std::string& words = text[static_cast<size_t>(line)];
    for (size_t i = 0; i < words.size() && i < BoxTextWidth; ++i)
      WriteTextCell(static_cast<int>(i) + 2, row, static_cast<uint8_t>(words[i]),
                    line == 0 ? White : LightGrey);
  }
  WriteBoxRow(BoxRows - 1, 0xC8, 0xCD, 0xBC);
}

// One line on standard error, which a host whose standard error nobody sees shows as well.
void Tell(const std::string& line) {
  const std::string text = "duvo: " + line;
  std::fprintf(stderr, "%s\n", text.c_str());
  Notice(text);
}

// Keys typed while the game waits: Esc gives up; any other is thrown away, an extended key with
// its scan code, which could otherwise be read as a character.
bool EscPressed() {
  while (KeyWaiting()) {
    const uint8_t key = ReadKey();
    if (key == KeyEsc) return true;
    if (key == ExtendedKey) ReadKey();
  }
  return false;
}

// The places stay on the screen for the player to see one last time; the key after the box ends
// the program, and so does anything else (a closed window, the end of a script), each with the
// status of a save that failed.
[[noreturn]] void GiveUp(const std::string& path) {
  NoteFailure(ExitStatus::SaveFailed);
  Tell("gave up waiting for " + path + ".lock: the high scores were not saved");
  DrawBox(GivenUp());
  DiscardWaitingKeys();
  ReadKey();
  EndProgram(ExitStatus::SaveFailed);
}

}  // namespace

std::unique_ptr<HighScoreFileLock> WaitForHighScoreLock(const std::string& path) {
  std::unique_ptr<HighScoreFileLock> lock = LockHighScoreFile(path);
  if (!lock->Busy()) return lock;
  Tell(path + ".lock is held by another program; waiting to save the high scores (Esc gives up)");
  const UnderTheBox under;
  DrawBox(Waiting());
  DiscardWaitingKeys();
  // Whatever ends the program while it waits (a closed window, the end of a script), the new
  // places were not saved.
  const ExitStatus before = NotedFailure();
  NoteFailure(ExitStatus::SaveFailed);
  // Each answer of busy took the host a moment: between them the keyboard is looked at.
  do {
    if (EscPressed()) GiveUp(path);
    lock = LockHighScoreFile(path);
  } while (lock->Busy());
  ClearNotedFailure();
  if (before != ExitStatus::Ok) NoteFailure(before);
  under.PutBack();
  return lock;
}
