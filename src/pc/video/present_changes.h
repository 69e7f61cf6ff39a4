// A frame kept from one present to the next and drawn again only where the displayed screen
// changed: a key moves one piece, a few dozen of the 350 scanlines, and turning the whole screen
// into pixels (then scaling all of it into the window) for that costs more than the rest of the
// game together. The frame is always pixel for pixel what PresentScreen gives.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pc/video/present.h"
#include "pc/video/video.h"

// A run of frame rows: the first and how many.
struct RowSpan {
  int First;
  int Count;
};

class ChangedRowsPresenter {
 public:
  ChangedRowsPresenter();

  // Brings the frame up to the displayed screen at timeMs. Only the scanlines whose video memory
  // changed since the last present are drawn again; anything that changes the whole picture (the
  // mode, the page, palette or colour registers, the blink mode, another layout, Forget) draws all
  // of them. Changed() and Spans() then say which rows were drawn.
  FrameSize Present(const VideoState& video, const PixelLayout& layout, uint32_t timeMs);

  // The next present draws the whole frame (the host's copy of it was lost).
  void Forget() { valid_ = false; }

  const uint32_t* Frame() const { return frame_.data(); }
  // One flag per row of the frame last presented.
  const std::vector<uint8_t>& Changed() const { return changed_; }
  const std::vector<RowSpan>& Spans() const { return spans_; }
  // The last present drew every row.
  bool Whole() const { return whole_; }

 private:
  // Where the text cursor is drawn, if it is.
  struct Cursor {
    bool Visible = false;
    int Row = 0;
    int Column = 0;
    int First = 0;
    int Last = 0;
    bool operator==(const Cursor&) const = default;
  };

  static Cursor CursorAt(const VideoState& video, uint32_t timeMs);
  bool SamePicture(const VideoState& video, const PixelLayout& layout) const;
  void Remember(const VideoState& video, const PixelLayout& layout);
  void MarkGraphics(const VideoState& video);
  void MarkText(const VideoState& video, uint32_t timeMs);
  void MarkCellRow(int row);
  void CollectSpans(int height);

  bool valid_ = false;
  bool whole_ = true;
  uint8_t mode_ = 0;
  uint8_t page_ = 0;
  bool vga_ = true;
  bool blink_ = true;
  PixelLayout layout_;
  std::array<uint8_t, 17> palette_{};
  std::array<std::array<uint8_t, 3>, 64> colours_{};
  std::vector<uint8_t> planes_;  // the displayed page's scanlines of each plane
  std::array<uint8_t, TextColumns * TextRows * 2> text_{};
  bool charactersHidden_ = false;
  Cursor cursor_;
  std::vector<uint32_t> frame_;
  std::vector<uint8_t> changed_;
  std::vector<RowSpan> spans_;
};
