#include "screens/title_screen.h"

#include "graphics/screen.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/video.h"
#include "shell/info_lines.h"
#include "text/text_writer.h"

namespace {

constexpr int White = 15;
constexpr int DarkGrey = 8;
constexpr uint8_t Esc = 27;

struct TitlePlace {
  int column;
  int row;
};
// The six title lines form a diamond in the middle of the screen.
constexpr TitlePlace TitlePlaces[6] = {{28, 9}, {25, 10}, {22, 11}, {22, 12}, {25, 13}, {28, 14}};

void DrawTitleLines() {
  for (int i = 0; i < 6; ++i)
    PrintAt(InfoLines[4 + i], TitlePlaces[i].column, TitlePlaces[i].row, White, DarkGrey, 0);
}

}  // namespace

void TitleScreen() {
  DrawTitleLines();
  for (;;) {
    const uint8_t key = ReadKey();
    if (key == Esc) Farewell();
    if (key == '\r' || key == ' ') return;
    if (key == 0) ReadKey();  // an extended key: its scan code is not a title key either
  }
}

void Farewell() {
  SetVideoMode(TextMode);
  for (int i = 10; i <= 30; ++i) WriteEscaped(InfoLines[i]);
  WriteEscaped("\n\r");
  EndProgram(0);
}
