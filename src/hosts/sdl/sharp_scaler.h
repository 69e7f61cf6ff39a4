// Scaling the screen into the window with sharp pixels: each target pixel gets the share of the
// source pixels it covers, so every source pixel keeps its width without the uneven lines of plain
// nearest-neighbour scaling, and edges between source pixels fall inside one target pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One target pixel of a scaled line: it takes source pixel first and, with weight (of 256), the
// pixel after it.
struct ScaleTap {
  int First;
  int Weight;
};

std::vector<ScaleTap> AreaScaleTaps(int sourceSize, int targetSize);

// a and b mixed, weight of b out of 256, for any pixel of four 8-bit channels.
uint32_t MixPixels(uint32_t a, uint32_t b, uint32_t weight);

// MixPixels over whole rows.
void MixRows(const uint32_t* upper, const uint32_t* lower, uint32_t* out, size_t width,
             uint32_t weight);

// A run of target rows: the first and how many.
struct RowBand {
  int First;
  int Count;
};

// Scales a frame into the target (rows targetPitch pixels apart) through the taps of both axes;
// the taps are kept while the sizes stay.
class SharpScaler {
 public:
  void Scale(const uint32_t* source, int sourceWidth, int sourceHeight, uint32_t* target,
             int TargetPitch, int targetWidth, int targetHeight);

  // Redoes only the target rows that take from a changed source row (changedRows: one flag per
  // source row; nullptr for all of them). bands gets the runs of target rows redone.
  void ScaleChanged(const uint32_t* source, int sourceWidth, int sourceHeight, uint32_t* target,
                    int TargetPitch, int targetWidth, int targetHeight, const uint8_t* changedRows,
                    std::vector<RowBand>& bands);

 private:
  void FitTaps(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);
  const uint32_t* ScaledRow(const uint32_t* source, int sourceWidth, int r);

  std::vector<ScaleTap> columns_;
  std::vector<ScaleTap> rows_;
  int sourceWidth_ = -1;
  int sourceHeight_ = -1;
  int targetWidth_ = -1;
  int targetHeight_ = -1;
  // Two source rows scaled across, for the target rows that mix them.
  std::vector<uint32_t> rowsScaled_[2];
  int rowOf_[2] = {-1, -1};
  std::vector<RowBand> bands_;
};
