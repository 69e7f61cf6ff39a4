/*
 * Writes four text-mode pages in a fixed order, each ending in a prompt that waits for a character
 * before the next page clears the screen. The German text passes as UTF-8 through ToCp437 on its
 * way to the console, while the InfoLines entries go out as they are and have to be built
 * beforehand. The pages share the colours in force: the white set by Prompt carries over into the
 * next heading, so a page depends on what ran before it.
 */
#include "shell/help_pages.h"

#include <optional>
#include <string>
#include <string_view>

#include "game/key_dispatch.h"
#include "game/players.h"
#include "pc/host.h"
#include "pc/video/cp437.h"
#include "shell/info_lines.h"
#include "shell/key_pictures.h"
#include "text/console.h"
#include "text/text_writer.h"

namespace {

constexpr uint8_t Black = 0;
constexpr uint8_t Cyan = 3;
constexpr uint8_t LightBlue = 9;
constexpr uint8_t Yellow = 14;
constexpr uint8_t White = 15;
constexpr int PromptRow = 25;

// The page texts are kept readable as UTF-8 here; the screen takes code page 437.
std::string ToCp437(std::string_view utf8) {
  const std::string text(utf8);
  std::string out;
  size_t pos = 0;
  while (pos < text.size()) {
    const std::optional<char32_t> character = NextUtf8(text, pos);
    const std::optional<uint8_t> code = character ? UnicodeToCp437(*character) : std::nullopt;
    // A step that yields no character and a character without a code page 437 equivalent both
    // become '?'. One byte goes out per step, so "für" is 4 bytes in and 3 out; the column counts
    // of the pages rest on this.
    out += static_cast<char>(code ? *code : '?');
  }
  return out;
}

void Colour(uint8_t foreground) {
  SetColours(foreground, Black);
}

void Line(std::string_view utf8) {
  ConsoleWrite(ToCp437(utf8));
  ConsoleWriteLineEnd();
}

// A text of exactly 80 characters: the cursor wraps to the next row by itself, and a line end
// would leave an empty row.
void FullRow(std::string_view utf8) {
  // The 80 counts characters after conversion, not bytes: the row that begins "Eine Tastenbelegung
  // für" is 81 bytes of UTF-8 because of its ü.
  ConsoleWrite(ToCp437(utf8));
}

void EmptyRow() {
  ConsoleWriteLineEnd();
}

void InfoLine(int index) {
  // InfoLines already holds code page 437 bytes; ToCp437 would read them as UTF-8 and spoil the
  // umlauts.
  ConsoleWrite(InfoLines[index]);
  ConsoleWriteLineEnd();
}

template <size_t N>
void Picture(const std::array<std::string_view, N>& rows) {
  // Conversion comes before the escapes are interpreted, so a repeated frame character such as ─
  // is a single byte by the time it is repeated. No line end is added: the strings carry their
  // own, and some hold half a row or end in two line ends.
  for (std::string_view row : rows) WriteEscaped(ToCp437(row));
}

// The prompt leaves white in force, which colours the next page's heading.
// DELIBERATE(prompt-one-character): an extended key leaves its scan code waiting, and that answers
// the next prompt at once.
void Prompt(int column, std::string_view utf8) {
  // Callers choose the column so that the text stops short of the right edge: 11 characters from
  // 68 and 32 characters from 47 both end in column 78. A text reaching column 80 of the bottom
  // row would wrap and scroll the page.
  ConsoleGoTo(column, PromptRow);
  Colour(White);
  ConsoleWrite(ToCp437(utf8));
  // Only the arrival of a character matters; no page looks at its value, so Esc turns the page
  // like any other key.
  LastChar = ReadKey();
}

void RulesPage() {
  // No prompt precedes the first page, so it sets the white of its heading itself.
  Colour(White);
  ConsoleClearScreen();
  InfoLine(0);
  EmptyRow();
  Colour(LightBlue);
  Line("Ziel des Spieles ist es, möglichst viele der von oben runterfallenden Steine");
  Line("zu setzen. Dabei gibt es für jeden gesetzten Stein Punkte, abhängig von dem");
  Line("Spiellevel und der Zeitdifferenz zwischen dem Erscheinen und dem Setzen des");
  Line("Steines (je schneller gesetzt, desto mehr Punkte).");
  EmptyRow();
  Colour(Cyan);
  Line("Das Spiel ist beendet, sobald kein neuer Stein mehr Platz zum Erscheinen hat.");
  Line("Man muß die Steine also sinnvoll plazieren, und zwar möglichst so, daß");
  Line("horizontale Linien durch Steine vervollständigt werden, denn jede vervoll-");
  Line("ständigte horizontale Linie verschwindet, was dann dazu führt, daß die Steine");
  Line("überhalb gemäß der Schwerkraft nach unten rutschen und für weitere Steine Platz");
  Line("schaffen.");
  EmptyRow();
  Colour(LightBlue);
  Line("Schafft man es, vier horizontale Linien direkt hintereinander zum Verschwinden");
  Line("zu bringen -was am einfachsten durch einen geraden, in die Vertikale gedrehten");
  Line("Stein, aber auch durch mehrere, blitzschnell hintereinander gesetzte, beliebige");
  Line("Steine möglich ist-, dann erhält man einen Nastarovje. Drei Nastarovjes bilden");
  Line("zusammen einen Yin-Yang, welcher -durch die Yin-Yang-Taste ausgelöst- die");
  FullRow("untersten vier Linien zum Verschwinden bringt, was sich besonders gegen Ende des");
  Line("Spieles frustreizmildernd für den Spieler auswirken kann.");
  Prompt(68, "Taste . . .");
}

void DefaultKeysPage() {
  ConsoleClearScreen();
  Line("Steuerung (Voreinstellung beim Starten von DUVO):");
  EmptyRow();
  // The 17 strings fill 18 rows, 3 to 20: two of them share one row, and two others each end with
  // an extra empty row. That leaves room for the two lines of text below before the prompt in row
  // 25.
  Picture(DefaultKeysPicture);
  EmptyRow();
  Colour(LightBlue);
  Line("Wie schon oben erwähnt, handelt es sich hierbei nur um die VOREINSTELLUNG der");
  Line("Tastenbelegung ! ");
  Prompt(68, "Taste . . .");
}

void RemappingPage() {
  ConsoleClearScreen();
  Line("Tastenumbelegung von DUVO:");
  EmptyRow();
  Colour(LightBlue);
  Line("Sollte es der Fall sein, daß einem die Voreinstellung der Tastenbelegung von");
  Line("DUVO mißfällt, bzw. man andere Alternativen ausprobieren möchte, so ist es");
  Line("möglich, die Tastenbelegung zu ändern. Hierfür drückt man während des Titel-");
  Line("bildes schlicht die \"T\"-Taste.");
  EmptyRow();
  Colour(Cyan);
  Line("Der Vorgang der Tastenumbelegung erklärt sich dann wohl von selbst (das Pro-");
  Line("gramm akzeptiert alle Tasten, die einen Scan-Code erzeugen; Tasten können");
  Line("auch mehrfach belegt werden).");
  Line("Möchte man einmal STEREO spielen, so belegt man einfach die Tasten des linken");
  Line("Spielers gleich wie die des rechten.");
  EmptyRow();
  Colour(LightBlue);
  FullRow("Eine Tastenbelegung für den rechten Spieler, die sich bei mir (MF2-Tastatur) als");
  Line("durchaus annehmbar erwiesen hat, sei hier ebenfalls angeführt (der rechte");
  Line("Spieler muß hierfür senkrecht zum linken Spieler sitzen und kann seinen Arm ge-");
  Line("mütlich auf den Tisch legen):");
  EmptyRow();
  // The seven strings fill rows 19 to 25, so the prompt lands on the row of the picture's last
  // word, to its right; one more line of text above would push the picture off the bottom. The
  // first string sets no colour and relies on the default keys page having been shown before.
  Picture(AlternativeKeysPicture);
  Prompt(68, "Taste . . .");
}

void NotesPage() {
  ConsoleClearScreen();
  Line("weitere Hinweise zu DUVO:");
  EmptyRow();
  Colour(LightBlue);
  Line("Die Folge der Steine ist bei beiden Spielern gleich; jeder Spieler hat also die");
  Line("gleichen Chancen.");
  EmptyRow();
  Colour(Cyan);
  Line("Ein Unterbrechen des Spiels ist nur durch die Pause-Taste möglich. Der Zeit-");
  Line("zähler läuft jedoch auch während der Unterbechung. Bei langen Unterbrechungen");
  Line("muß also mit Punktabzug gerechnet werden !");
  EmptyRow();
  Colour(LightBlue);
  Line("Die Geräusche können durch Drücken der Sound-an/aus-Taste (Voreinstellung:\"S\")");
  Line("an- bzw. abgeschaltet werden.");
  Line("Die EGA-Farbpalette kann durch Betätigen der Palettenwechsel-Taste (Vorein-");
  Line("stellung:\"P\") geändert werden (es gibt 3 Alternativen).");
  EmptyRow();
  Colour(Yellow);
  // Entry 0 heads the rules page; 4 to 9 are the title lines and 10 to 30 the farewell.
  for (int index = 1; index <= 3; ++index) InfoLine(index);
  Prompt(47, "Und nun viel Spaß mit DUVO . . .");
}

}  // namespace

void HelpPages() {
  RulesPage();
  DefaultKeysPage();
  RemappingPage();
  NotesPage();
}
