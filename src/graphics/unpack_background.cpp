// The game screen comes packed: long runs of one byte make up most of every plane, so a simple
// run-length code keeps the stored picture small and is quick to undo before each game.
#include "graphics/pictures.h"
#include "pc/video/video.h"

void UnpackPicture(const uint8_t* stream, int size) {
  int plane = 0;
  int offset = 0;
  int i = 0;
  // The bounds only keep a faulty stream inside the planes; a good one never reaches them.
  auto put = [&](uint8_t v) {
    if (plane < PlaneCount && offset < PlaneSize) Video.Planes[plane][offset] = v;
    ++offset;
  };
  while (i < size) {
    const uint8_t b = stream[i++];
    if (b != PackEscape) {
      put(b);
      continue;
    }
    if (i + 1 >= size) break;
    const int n = stream[i];
    const uint8_t v = stream[i + 1];
    i += 2;
    if (n == 0) {
      ++plane;
      offset = 0;
    } else {
      for (int k = 0; k < n; ++k) put(v);
    }
  }
  MarkVideoChanged();
}

void UnpackBackground() {
  UnpackPicture(BackgroundPicture, BackgroundPictureSize);
}
