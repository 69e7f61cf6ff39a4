/*
 * Zeroes PageOffset bytes in every plane or selects the displayed page, flagging the change.
 */
#include <cstring>

#include "graphics/screen.h"
#include "pc/video/video.h"

void ClearPage(int start) {
  for (auto& plane : Video.Planes) std::memset(plane.data() + start, 0, PageOffset);
  MarkVideoChanged();
}

void ShowPage(int page) {
  Video.DisplayedPage = static_cast<uint8_t>(page);
  MarkVideoChanged();
}
