// Renders sheets of the game's pictures to PNG for looking at them: the game screen with a piece
// of every kind, a preview, counters, a leader mark and the game-over banner, in every palette
// alternative; and all piece images, counter stages and leader marks side by side.
// Built and run by tools/picture_sheet.sh (the CMake target picture_sheet).
#include <cstdio>
#include <string>

#include "game/players.h"
#include "graphics/palettes.h"
#include "graphics/picture_copy.h"
#include "graphics/pictures.h"
#include "graphics/screen.h"
#include "hosts/headless/screen_dump.h"
#include "pc/video/video.h"
#include "shell/detect_vga.h"

namespace {

struct Placed {
  int Kind, rotation, column, row;
};

void DrawPiece(int player, const Placed& p) {
  const int base = player == 1 ? 6 : 50;
  DrawSprite(2 * p.column + base, 13 * p.row + 39, PieceImage(p.Kind, p.rotation));
}

void GameScreen() {
  SetVideoMode(GraphicsMode);
  UnpackBackground();
  const Placed left[] = {{2, 0, 1, 18}, {1, 0, 5, 18}, {0, 0, 7, 17}, {3, 0, 1, 16},
                         {4, 0, 4, 15}, {5, 0, 8, 14}, {6, 0, 5, 4}};
  for (const Placed& p : left) DrawPiece(1, p);
  const Placed right[] = {{2, 1, 0, 16}, {0, 1, 1, 17}, {5, 1, 3, 18}, {6, 3, 6, 18},
                          {3, 1, 9, 17}, {4, 1, 6, 15}, {1, 2, 3, 9}};
  for (const Placed& p : right) DrawPiece(2, p);
  DrawSprite(PreviewOf(0).ByteColumn, PreviewOf(0).Scanline, PieceImage(0, 0));
  DrawSprite(PreviewOf(3).ByteColumn + 12, PreviewOf(3).Scanline, PieceImage(3, 0));
  DrawCounter(1, 7);
  DrawCounter(2, 14);
  DrawLeaderImage(2, LeaderColumns[2]);
  DrawBanner(53, 26);
}

void Copy(const uint8_t* picture, int width, int height, int byteColumn, int scanline) {
  CopyPictureRows(picture, width, height, 0, height, byteColumn, scanline);
}

void AllPictures() {
  SetVideoMode(GraphicsMode);
  for (int k = 0; k < PieceKinds; ++k)
    for (int r = 0; r < Rotations; ++r)
      DrawSprite(1 + 9 * r + (k < 4 ? 0 : 39), 1 + 54 * (k % 4), PieceImage(k, r));
  for (int s = 0; s < 8; ++s)
    Copy(CounterImages[s].data(), CounterImageWidth, CounterImageHeight, 1 + 8 * s + s / 4, 240);
  for (int i = 0; i < 16; ++i)
    Copy(LeaderImages[i].data(), LeaderImageWidth, LeaderImageHeight, 1 + 3 * i, 300);
  Copy(GameOverBanner.data(), BannerWidth, BannerHeight, 40, 180);
}

bool Dump(const std::string& dir, const std::string& name) {
  const std::string error = WriteScreenDump(dir, name, 0);
  if (!error.empty()) std::fprintf(stderr, "picture_sheet: %s\n", error.c_str());
  return error.empty();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : ".";
  bool ok = true;
  for (bool vga : {true, false}) {
    Video.VgaPresent = vga;
    VgaPresent = vga;
    GameScreen();
    PaletteIndex = 0;
    const int alternatives = vga ? 3 : 2;
    for (int a = 0; a < alternatives; ++a) {
      ok = Dump(dir, std::string(vga ? "vga" : "ega") + "-palette" + std::to_string(a)) && ok;
      NextPalette();
    }
  }
  Video.VgaPresent = true;
  VgaPresent = true;
  AllPictures();
  ok = Dump(dir, "all-pictures") && ok;
  return ok ? 0 : 1;
}
