// What the last frame shown held, so that a frame drawn on the CPU redoes only the scanlines that
// changed: a game moves a piece down a few scanlines at a time, and scaling the whole window for
// that would cost several times the rest of a second's work. Nothing here knows SDL.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "pc/video/video.h"

class ShownPage {
 public:
  // Compares the displayed screen with the one remembered and remembers it. True when only the
  // page memory of a graphics screen can have changed; changed then holds one flag per scanline.
  // False when the whole frame must be drawn (text screens, another mode, page or colours, or
  // nothing remembered).
  bool ChangedScanlines(const VideoState& video, std::vector<uint8_t>& changed) {
    const bool comparable = valid_ && video.Mode == GraphicsMode && mode_ == GraphicsMode &&
                            video.DisplayedPage == page_ && video.VgaPresent == vga_ &&
                            video.PaletteRegisters == palette_ &&
                            (!video.VgaPresent || video.ColourRegisters == colours_);
    changed.assign(GraphicsHeight, comparable ? 0 : 1);
    Remember(video, comparable ? &changed : nullptr);
    return comparable;
  }

  // The next frame is drawn whole.
  void Forget() { valid_ = false; }

 private:
  static constexpr size_t ShownBytes = size_t{BytesPerScanline} * GraphicsHeight;

  void Remember(const VideoState& video, std::vector<uint8_t>* changed) {
    mode_ = video.Mode;
    valid_ = true;
    if (video.Mode != GraphicsMode) return;
    page_ = video.DisplayedPage;
    vga_ = video.VgaPresent;
    palette_ = video.PaletteRegisters;
    colours_ = video.ColourRegisters;
    planes_.resize(PlaneCount * ShownBytes);
    const size_t start = video.DisplayedPage != 0 ? PageOffset : 0;
    for (int plane = 0; plane < PlaneCount; ++plane) {
      const uint8_t* now = video.Planes[static_cast<size_t>(plane)].data() + start;
      uint8_t* kept = planes_.data() + static_cast<size_t>(plane) * ShownBytes;
      if (changed == nullptr) {
        std::memcpy(kept, now, ShownBytes);
        continue;
      }
      for (size_t line = 0; line < GraphicsHeight; ++line) {
        const size_t at = line * BytesPerScanline;
        if (std::memcmp(kept + at, now + at, BytesPerScanline) == 0) continue;
        std::memcpy(kept + at, now + at, BytesPerScanline);
        (*changed)[line] = 1;
      }
    }
  }

  bool valid_ = false;
  uint8_t mode_ = 0;
  uint8_t page_ = 0;
  bool vga_ = true;
  std::array<uint8_t, 17> palette_{};
  std::array<std::array<uint8_t, 3>, 64> colours_{};
  std::vector<uint8_t> planes_;
};
