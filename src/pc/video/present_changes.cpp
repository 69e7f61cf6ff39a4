/*
 * Keeps a copy of the displayed video memory and registers, and has only the frame rows that
 * differ from it drawn again. Present first asks SamePicture whether the whole frame is due; if
 * not, MarkGraphics or MarkText flags the changed rows and updates the copy as it goes. Remember
 * then stores the registers, and the video memory too after a whole draw, and CollectSpans turns
 * the flags into runs. The comparisons must come before the stores, because they need the values
 * of the last present.
 */
#include "pc/video/present_changes.h"

#include <algorithm>
#include <cstring>

namespace {

// 80 bytes by 350 lines is 28000, less than the 32768 of a page, so the unseen tail of a page is
// neither copied nor compared.
constexpr size_t ShownBytes = size_t{BytesPerScanline} * GraphicsHeight;
constexpr size_t TextRowBytes = size_t{TextColumns} * 2;

bool SameLayout(const PixelLayout& a, const PixelLayout& b) {
  return a.RedShift == b.RedShift && a.GreenShift == b.GreenShift && a.BlueShift == b.BlueShift &&
         a.AlphaShift == b.AlphaShift;
}

// Any page number but 0 selects the second half of the plane.
const uint8_t* ShownPlane(const VideoState& video, int plane) {
  return video.Planes[static_cast<size_t>(plane)].data() +
         (video.DisplayedPage != 0 ? PageOffset : 0);
}

// Blinking characters are blank in this phase.
bool CharactersHidden(const VideoState& video, uint32_t timeMs) {
  // With Blink off, attribute bit 7 means a bright background, so the phase hides nothing.
  return video.Blink && !TextPhasesAt(timeMs).CharactersShown;
}

bool RowBlinks(const VideoState& video, int row) {
  const size_t start = static_cast<size_t>(row) * TextRowBytes;
  // Attributes sit at the odd offsets: row 2 starts at 320, and its attributes are at 321, 323 and
  // so on to 479.
  for (size_t i = start + 1; i < start + TextRowBytes; i += 2)
    if ((video.Text[i] & 0x80) != 0) return true;
  return false;
}

}  // namespace

ChangedRowsPresenter::ChangedRowsPresenter()
    : planes_(PlaneCount * ShownBytes),
      frame_(static_cast<size_t>(MaxFrameWidth) * MaxFrameHeight) {}

FrameSize ChangedRowsPresenter::Present(const VideoState& video, const PixelLayout& layout,
                                        uint32_t timeMs) {
  const FrameSize size = FrameSizeOf(video);
  // Settled before Remember, which overwrites the values compared here and reads whole_ itself.
  whole_ = !SamePicture(video, layout);
  // The flags are rebuilt for each present. A whole draw starts with every row set and skips the
  // marking.
  changed_.assign(static_cast<size_t>(size.Height), whole_ ? 1 : 0);
  if (!whole_) {
    if (video.Mode == GraphicsMode) {
      MarkGraphics(video);
    } else {
      MarkText(video, timeMs);
    }
  }
  Remember(video, layout);
  // A graphics present leaves both values stale. That does no harm, since the return to text
  // changes the mode and so draws everything.
  if (video.Mode != GraphicsMode) {
    charactersHidden_ = CharactersHidden(video, timeMs);
    cursor_ = CursorAt(video, timeMs);
  }
  // Rows without a flag keep their pixels from earlier presents, which is why frame_ must live on
  // between calls.
  PresentScreenRows(video, frame_.data(), layout, timeMs, changed_.data());
  CollectSpans(size.Height);
  return size;
}

// Nothing but video memory may differ from the picture remembered.
bool ChangedRowsPresenter::SamePicture(const VideoState& video, const PixelLayout& layout) const {
  if (!valid_ || video.Mode != mode_ || video.VgaPresent != vga_ ||
      video.PaletteRegisters != palette_ || video.ColourRegisters != colours_ ||
      !SameLayout(layout, layout_))
    return false;
  // The page counts only in graphics and the blink mode only in text, so a change of the other one
  // does not force a whole draw.
  if (video.Mode == GraphicsMode) return video.DisplayedPage == page_;
  return video.Blink == blink_;
}

void ChangedRowsPresenter::Remember(const VideoState& video, const PixelLayout& layout) {
  valid_ = true;
  mode_ = video.Mode;
  vga_ = video.VgaPresent;
  palette_ = video.PaletteRegisters;
  colours_ = video.ColourRegisters;
  layout_ = layout;
  page_ = video.DisplayedPage;
  blink_ = video.Blink;
  if (!whole_) return;  // the marking kept what changed
  if (video.Mode == GraphicsMode) {
    for (int plane = 0; plane < PlaneCount; ++plane)
      std::memcpy(planes_.data() + static_cast<size_t>(plane) * ShownBytes,
                  ShownPlane(video, plane), ShownBytes);
  } else {
    text_ = video.Text;
  }
}

// The scanlines of the displayed page that any plane wrote, kept as they are now.
void ChangedRowsPresenter::MarkGraphics(const VideoState& video) {
  for (int plane = 0; plane < PlaneCount; ++plane) {
    const uint8_t* now = ShownPlane(video, plane);
    uint8_t* kept = planes_.data() + static_cast<size_t>(plane) * ShownBytes;
    for (size_t line = 0; line < GraphicsHeight; ++line) {
      const size_t at = line * BytesPerScanline;
      // Flags are set here and never cleared, so a line that is equal in this plane stays marked
      // if an earlier plane differed.
      if (std::memcmp(kept + at, now + at, BytesPerScanline) == 0) continue;
      std::memcpy(kept + at, now + at, BytesPerScanline);
      changed_[line] = 1;
    }
  }
}

// The cell rows written, those with blinking characters when their phase turned, and the rows
// that the cursor left and came to.
void ChangedRowsPresenter::MarkText(const VideoState& video, uint32_t timeMs) {
  // Compared with the phase of the last present, not of the last turn: if the phase turned twice
  // in between, the picture is the same and nothing needs drawing.
  const bool phaseTurned = CharactersHidden(video, timeMs) != charactersHidden_;
  for (int row = 0; row < TextRows; ++row) {
    const size_t at = static_cast<size_t>(row) * TextRowBytes;
    const bool written = std::memcmp(text_.data() + at, video.Text.data() + at, TextRowBytes) != 0;
    if (written) std::memcpy(text_.data() + at, video.Text.data() + at, TextRowBytes);
    // RowBlinks looks at the new text only. A row that has just lost its blinking characters was
    // written, so it is marked anyway.
    if (written || (phaseTurned && RowBlinks(video, row))) MarkCellRow(row);
  }
  const Cursor now = CursorAt(video, timeMs);
  // A cursor that is not drawn has all fields at their defaults, so two hidden cursors compare
  // equal wherever they stand.
  if (now == cursor_) return;
  // Both rows are needed: the old one to wipe the cursor, the new one to draw it. From row 3 to
  // row 4, scanlines 48 to 79 are marked.
  if (cursor_.Visible) MarkCellRow(cursor_.Row);
  if (now.Visible) MarkCellRow(now.Row);
}

ChangedRowsPresenter::Cursor ChangedRowsPresenter::CursorAt(const VideoState& video,
                                                            uint32_t timeMs) {
  // The range checks also protect MarkCellRow, which would write past changed_ for a row off the
  // screen.
  if (!CursorShown(video) || !TextPhasesAt(timeMs).CursorOn || video.CursorRow >= TextRows ||
      video.CursorColumn >= TextColumns)
    return {};
  return {true, video.CursorRow, video.CursorColumn, video.CursorStart,
          std::min<int>(video.CursorEnd, TextCellHeight - 1)};
}

void ChangedRowsPresenter::MarkCellRow(int row) {
  std::fill_n(changed_.begin() + row * TextCellHeight, TextCellHeight, uint8_t{1});
}

void ChangedRowsPresenter::CollectSpans(int height) {
  spans_.clear();
  for (int row = 0; row < height; ++row) {
    if (changed_[static_cast<size_t>(row)] == 0) continue;
    // A row that follows directly on the last span extends it: flags 0 1 1 0 1 give the spans {1,
    // 2} and {4, 1}.
    if (!spans_.empty() && spans_.back().First + spans_.back().Count == row) {
      ++spans_.back().Count;
    } else {
      spans_.push_back({row, 1});
    }
  }
}
