// The leader chevrons, the game-over banner and the Yin-Yang counter column.
#include "graphics/picture_copy.h"
#include "graphics/screen.h"
#include "pc/video/video.h"

namespace {

constexpr int LeaderScanline = 255;
constexpr int BannerScanline = 150;
constexpr int CounterSlots = 5;
constexpr int CounterBottomSlotScanline = 251;
// One more than the image height, so one scanline between neighbouring symbols is left untouched.
constexpr int CounterSlotPitch = 44;

// Slots count upwards from the bottom: slot 0 starts at scanline 251, slot 4 at 75.
void DrawCounterSlot(const uint8_t* image, int byteColumn, int slot) {
  CopyPictureRows(image, CounterImageWidth, CounterImageHeight, 0, CounterImageHeight, byteColumn,
                  CounterBottomSlotScanline - CounterSlotPitch * slot);
}

}  // namespace

void DrawLeaderImage(const uint8_t* image, int byteColumn) {
  CopyPictureRows(image, LeaderImageWidth, LeaderImageHeight, 0, LeaderImageHeight, byteColumn,
                  LeaderScanline);
  MarkVideoChanged();
}

void DrawBanner(const uint8_t* banner, int byteColumn, int rows) {
  // With rows = 10, picture rows 16 to 25 land on scanlines 150 to 159, so a growing count slides
  // the banner down into view.
  CopyPictureRows(banner, BannerWidth, BannerHeight, BannerHeight - rows, rows, byteColumn,
                  BannerScanline);
  MarkVideoChanged();
}

void DrawCounter(const uint8_t* const stages[4], int player, int count) {
  const int byteColumn = player == 1 ? 0 : BytesPerScanline - CounterImageWidth;
  // Three counts complete a symbol: count 7 gives stage 3 in slots 0 and 1, stage 1 in slot 2 and
  // the empty stage in slot 3.
  const int full = count / 3;
  const int rest = count % 3;
  for (int slot = full - 1; slot >= 0; --slot) DrawCounterSlot(stages[3], byteColumn, slot);
  if (rest != 0) DrawCounterSlot(stages[rest], byteColumn, full);
  // The slot above the symbols is wiped, in case a higher count stood there before.
  const int empty = rest != 0 ? full + 1 : full;
  // Counts 13 to 15 occupy all five slots, which leaves none to wipe.
  if (empty < CounterSlots) DrawCounterSlot(stages[0], byteColumn, empty);
  MarkVideoChanged();
}
