/*
 * Renders the screen through PresentScreen and repacks its 32-bit pixels into three bytes each.
 */
#include "pc/video/screen_picture.h"

#include <cstddef>

#include "pc/video/present.h"

ScreenPicture PictureOfScreen(const VideoState& video, uint32_t timeMs) {
  // Sized for the largest frame, because the true size is known only once PresentScreen returns.
  std::vector<uint32_t> pixels(static_cast<size_t>(MaxFrameWidth) * MaxFrameHeight);
  const FrameSize size = PresentScreen(video, pixels.data(), PixelLayout{}, timeMs);
  ScreenPicture picture;
  picture.Width = size.Width;
  picture.Height = size.Height;
  const size_t count = static_cast<size_t>(size.Width) * static_cast<size_t>(size.Height);
  picture.Rgb.resize(count * 3);
  for (size_t i = 0; i < count; ++i) {
    // Red is the lowest byte: 0x00AA5500 becomes 00, 55, AA.
    picture.Rgb[i * 3] = static_cast<uint8_t>(pixels[i] & 0xFF);
    picture.Rgb[i * 3 + 1] = static_cast<uint8_t>((pixels[i] >> 8) & 0xFF);
    picture.Rgb[i * 3 + 2] = static_cast<uint8_t>((pixels[i] >> 16) & 0xFF);
  }
  return picture;
}
