#include "screens/title_screen.h"

#include <cstring>

#include "game/key_bindings.h"
#include "game/key_dispatch.h"
#include "game/pad_context.h"
#include "game/players.h"
#include "game/timer_slots.h"
#include "graphics/pictures.h"
#include "graphics/screen.h"
#include "pc/dos/program.h"
#include "pc/host.h"
#include "pc/keyboard/pc_keys.h"
#include "pc/video/video.h"
#include "screens/remap_keys.h"
#include "screens/title_board.h"
#include "screens/title_greeting.h"
#include "shell/info_lines.h"
#include "text/console.h"
#include "text/text_writer.h"

namespace {

constexpr int White = 15;
constexpr int LightGrey = 7;
constexpr int DarkGrey = 8;
constexpr int Black = 0;
constexpr uint8_t NoKey = 255;
constexpr int ClickHz = 500;

struct TitlePlace {
  int Column;
  int Row;
};
// The six title lines form a diamond in the middle of the screen.
constexpr TitlePlace TitlePlaces[6] = {{28, 9}, {25, 10}, {22, 11}, {22, 12}, {25, 13}, {28, 14}};

bool IsTitleKey(uint8_t c) {
  return c == KeyEnter || c == KeyEsc || c == KeySpace || c == 'T';
}
bool IsStartKey(uint8_t c) {
  return c == KeyEnter || c == KeySpace;
}

// DELIBERATE(title-gap): the drops leave board cells (34, 1) and (34, 2) empty; the blocks of (39,
// 2) and (39, 3) are copied over them so that the screen shows no gap.
void FillTitleGap() {
  for (auto& plane : Video.Planes)
    for (int scanline = 26; scanline <= 51; ++scanline)
      for (int byteColumn = 78; byteColumn <= 79; ++byteColumn)
        plane[(scanline - 13) * BytesPerScanline + byteColumn - 10] =
            plane[scanline * BytesPerScanline + byteColumn];
  MarkVideoChanged();
}

void ShowFinishedTitle() {
  for (auto& plane : Video.Planes) std::memcpy(plane.data() + PageOffset, plane.data(), PageOffset);
  MarkVideoChanged();
  ShowPage(1);
}

void WriteLabels() {
  for (const int column : {11, 55}) {
    PrintAt(" Score: 0     ", column, 22, White, LightGrey, 0);
    PrintAt(" Lines: 0     ", column, 23, White, LightGrey, 0);
  }
}

// The greeting stays on the displayed page 1 while the background is unpacked unseen on page 0.
void StartGame() {
  ClearPage(PageOffset);
  PrintAt(GreetingLine1, GreetingColumn1, GreetingRow1, LightGrey, Black, 1);
  PrintAt(GreetingLine2, GreetingColumn2, GreetingRow2, LightGrey, Black, 1);
  UnpackBackground();
  SetPadContext(PadContext::Prompt);
  LastChar = ReadKey();
  ShowPage(0);
  WriteLabels();
}

}  // namespace

void DropTitlePiece(int kind, int rotation, int column) {
  const int top = SettleTitlePiece(kind, rotation, column);
  DrawSprite(2 * column, BlockHeight * top, PieceImage(kind, rotation));
  StampSlot(TitleWaitSlot);
  // The click sounds even with the game's sound switched off: it is the title's own.
  ToneOn(ClickHz);
  ToneOff();
  while (ElapsedSince(TitleWaitSlot) <= 0) {
  }
}

void DrawTitle() {
  for (int i = 0; i < 6; ++i)
    PrintAt(InfoLines[4 + i], TitlePlaces[i].Column, TitlePlaces[i].Row, White, DarkGrey, 0);
  ResetTitleBoard();
  for (const TitleDrop& drop : TitleDrops) {
    DropTitlePiece(drop.Kind, drop.Rotation, drop.Column);
    // One character per drop: an extended key's scan code comes with the next drop and counts as
    // a character of its own.
    if (KeyWaiting()) {
      LastChar = UpperCaseKey(ReadKey());
      if (IsTitleKey(LastChar)) break;
    }
  }
  FillTitleGap();
  ShowFinishedTitle();
}

void TitleScreen() {
  for (;;) {
    LastChar = NoKey;
    // Again after every remapping, so that a game starts with the bindings as they are now.
    SetPadContext(PadContext::Title);
    DrawTitle();
    while (!IsTitleKey(LastChar))
      if (KeyWaiting()) LastChar = UpperCaseKey(ReadKey());
    if (LastChar == KeyEsc) Farewell();
    if (LastChar == 'T') {
      ShowPage(0);
      RemapKeys();
    }
    if (IsStartKey(LastChar)) break;
  }
  StartGame();
}

void Farewell() {
  SetVideoMode(TextMode);
  for (int i = 10; i <= 30; ++i) WriteEscaped(InfoLines[i]);
  ConsoleWriteLineEnd();
  // Only a player who moves left with "?" gets to read this line.
  if (KeyBindings[0] == "?") {
    ConsoleWrite("-> Farn-Post 24.2.1992");
    ConsoleWriteLineEnd();
  }
  EndProgram(ExitStatus::Ok);
}
