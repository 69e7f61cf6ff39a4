// The guide line lives in plane 1 alone and is taken away by putting back the saved bytes.
#include <algorithm>

#include "graphics/screen.h"
#include "pc/video/video.h"

std::array<std::array<uint8_t, GuideLineSaveSize>, 2> GuideLineSave{};

namespace {

constexpr int LastFieldScanline = 298;
constexpr uint8_t LineBits = 0x03;  // the two rightmost pixels of the byte

}  // namespace

void GuideMark(int player, int byteColumn, int startBlockRow, int mode) {
  auto& save = GuideLineSave[player == 1 ? 0 : 1];
  const int first = BlockHeight * startBlockRow;
  // A start on the floor still treats its top scanline.
  const int count = std::max(1, LastFieldScanline + 1 - first);
  uint8_t* byte = Video.Planes[1].data() + first * BytesPerScanline + byteColumn;
  if (mode == GuideMarkDraw) {
    for (int k = 0; k < count; ++k, byte += BytesPerScanline) {
      save[k] = *byte;
      // DELIBERATE(guide-through-blocks): the line is drawn from under the piece to the floor, over
      // landed blocks as well.
      if (k % 2 == 0) *byte = static_cast<uint8_t>(*byte | LineBits);
    }
  } else {
    for (int k = 0; k < count; ++k, byte += BytesPerScanline) *byte = save[k];
  }
  MarkVideoChanged();
}
