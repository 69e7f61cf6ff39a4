#include "scores/high_score_screen.h"

#include <string>

#include "game/key_dispatch.h"
#include "game/pad_context.h"
#include "game/players.h"
#include "pc/clock/clock.h"
#include "pc/host.h"
#include "pc/keyboard/pc_keys.h"
#include "scores/edit_line.h"
#include "scores/high_score_file.h"
#include "scores/ranking.h"
#include "text/console.h"
#include "text/text_writer.h"

namespace {

constexpr uint8_t Black = 0;
constexpr uint8_t LightGrey = 7;

constexpr int HeadRows = 6;  // the view starts on screen row 7
constexpr int NameColumn = 39;
constexpr int InputBarColumn = 38;
constexpr int InputBarWidth = 22;

std::string Repeat(char c, int n) {
  return std::string(static_cast<size_t>(n), c);
}

// Rows 1 to 6: the frame, the title and the column heads.
void WriteHead() {
  ConsoleWrite(" \xD5" + Repeat('\xCD', 75) + "\xB8  ");
  ConsoleWrite("\xDA\xD9" + Repeat(' ', 25) + "DIE 100 BESTEN DUVO-ZOCKER" + Repeat(' ', 24) +
               "\xC0\xBF ");
  ConsoleWrite("\xC6" + Repeat('\xCD', 77) + "\xB5 ");
  ConsoleWrite("\xB3" + Repeat(' ', 21) + "Vervollst\x84ndigte" + Repeat(' ', 40) + "\xB3 ");
  ConsoleWrite(
      "\xB3   Rang:     Score:      Linien:               Name:              Datum:     \xB3 ");
  ConsoleWrite("\xC3" + Repeat('\xC4', 77) + "\xB4 ");
}

void WriteClosingLine() {
  ConsoleWrite("\xC0" + Repeat('\xC4', 77) + "\xD9");
}

// The 18 places from first on lines 1 to 18 of the window, then the closing line under them.
// DELIBERATE(names-as-glyphs): names are written as glyphs, so that a control character in a
// name (typed, or from the file) stays in its cell instead of moving the cursor or ringing.
void WriteView(int first) {
  ConsoleGoTo(1, 1);
  for (int place = first; place < first + ViewLines; ++place) ConsoleWriteGlyphs(EntryLine(place));
  WriteClosingLine();
}

// The new place p is shown on line t; the lines around it are written first.
// DELIBERATE(closing-line-at-place-100): the closing line always goes under the whole view, also
// when the new entry takes the bottom line; under the last line written before the entry it would
// land on the entry's own line and be covered, leaving row 25 empty.
void TakeName(int player, int p, int t) {
  ConsoleGoTo(1, 1);
  for (int place = p - t + 1; place < p; ++place) ConsoleWriteGlyphs(EntryLine(place));
  ConsoleGoTo(1, t + 1);
  for (int place = p + 1; place <= p + ViewLines - t; ++place) ConsoleWriteGlyphs(EntryLine(place));
  ConsoleGoTo(1, ViewLines + 1);
  WriteClosingLine();

  const PlayerState& result = Player(player);
  HighScoreEntry& entry = HighScoreTable[p];
  entry = ResultEntry(result.Score, result.Lines, GetDate());
  ConsoleGoTo(1, t);
  ConsoleWriteGlyphs(EntryLine(p));

  SetColours(Black, LightGrey);
  ConsoleGoTo(InputBarColumn, t);
  ConsoleWrite(Repeat(' ', InputBarWidth));
  SetPadContext(PadContext::Name, player);
  EditLine(NameColumn, t, entry.Name, NameCapacity + 1, NameCapacity);
  SetPadContext(PadContext::None);
  SetColours(LightGrey, Black);
  HideCursor();
  NoteNewHighScore(result.Score, entry);
}

// Lines written while scrolling leave out the last blank, so that writing the bottom line of
// the window does not scroll it.
void WriteScrolledLine(int line, int place) {
  ConsoleGoTo(1, line);
  const std::string text = EntryLine(place);
  ConsoleWriteGlyphs(std::string_view(text).substr(0, text.size() - 1));
}

void ScrollView(int first) {
  for (;;) {
    LastChar = ReadKey();
    if (LastChar == KeyEnter || LastChar == KeySpace) return;
    if (LastChar != ExtendedKey) continue;
    const uint8_t scan = ReadKey();
    if (scan == ScanUp && first > 1) {
      --first;
      ConsoleGoTo(1, 1);
      ConsoleInsertLine();
      WriteScrolledLine(1, first);
    } else if (scan == ScanDown && first < LastFirstPlace) {
      ++first;
      ConsoleGoTo(1, 1);
      ConsoleDeleteLine();
      WriteScrolledLine(ViewLines, first + ViewLines - 1);
    }
  }
}

}  // namespace

void RunHighScoreScreen(int player) {
  // A report on the file waits for a key, and a name is typed (its own context): at the keyboard.
  SetPadContext(PadContext::None);
  HideCursor();
  SetColours(LightGrey, Black);
  if (player == 1) LoadHighScores();

  const int p = RankResult(Player(player).Score);
  const int t = p > 0 ? ViewLineOf(p) : 1;

  ConsoleWindow(1, 1, 80, 25);
  SetColours(LightGrey, Black);
  ConsoleClearScreen();
  WriteHead();
  ConsoleWindow(1, HeadRows + 1, 80, 25);

  if (p > 0) TakeName(player, p, t);
  const int first = p > 0 ? p - t + 1 : 1;
  WriteView(first);

  if (player == 2) {
    // A save that took in another program's places shows the table as it now stands, and one
    // that reported over it draws it again.
    const std::string shown = HighScoreBytes();
    const bool reported = SaveHighScores();
    if (reported || HighScoreBytes() != shown) WriteView(first);
  }

  ConsoleWindow(1, HeadRows + 1, 80, 24);
  SetPadContext(PadContext::Prompt);
  ScrollView(first);
  ConsoleWindow(1, 1, 80, 25);
}
