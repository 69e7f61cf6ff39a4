#include "hosts/sdl/sharp_scaler.h"

#include <algorithm>
#include <cstring>

std::vector<ScaleTap> AreaScaleTaps(int sourceSize, int targetSize) {
  std::vector<ScaleTap> taps(static_cast<size_t>(std::max(targetSize, 0)));
  if (sourceSize <= 0) return taps;
  // In units of 1 / sourceSize target pixels, target pixel x spans [x * source, (x + 1) * source)
  // and source pixel i spans [i * target, (i + 1) * target).
  const int64_t s = sourceSize;
  const int64_t t = targetSize;
  for (int64_t x = 0; x < t; ++x) {
    const int64_t first = std::min<int64_t>(x * s / t, s - 1);
    const int64_t ownShare = std::clamp<int64_t>((first + 1) * t - x * s, 0, s);  // of pixel first
    int64_t weight = 256 - (ownShare * 256 + s / 2) / s;
    if (first + 1 >= s) weight = 0;
    taps[static_cast<size_t>(x)] = {static_cast<int>(first), static_cast<int>(weight)};
  }
  return taps;
}

uint32_t MixPixels(uint32_t a, uint32_t b, uint32_t weight) {
  const uint32_t keep = 256 - weight;
  const uint32_t lowPair =
      (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight) >> 8) & 0x00FF00FFu;
  const uint32_t highPair =
      ((((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight)) & 0xFF00FF00u;
  return lowPair | highPair;
}

// Each channel is mixed on its own, so sixteen of them go at once in 16-bit lanes (a channel
// times a weight stays below 65536); most target rows of a scaled frame are such mixtures.
void MixRows(const uint32_t* upper, const uint32_t* lower, uint32_t* out, size_t width,
             uint32_t weight) {
#if defined(__GNUC__)
  using Lanes = uint16_t __attribute__((vector_size(32)));
  using Channels = uint8_t __attribute__((vector_size(16)));
  const uint16_t keep = static_cast<uint16_t>(256 - weight);
  const uint16_t take = static_cast<uint16_t>(weight);
  size_t x = 0;
  for (; x + 4 <= width; x += 4) {
    Channels a;
    Channels b;
    std::memcpy(&a, upper + x, sizeof a);
    std::memcpy(&b, lower + x, sizeof b);
    const Lanes mixed =
        (__builtin_convertvector(a, Lanes) * keep + __builtin_convertvector(b, Lanes) * take) >> 8;
    const Channels result = __builtin_convertvector(mixed, Channels);
    std::memcpy(out + x, &result, sizeof result);
  }
  for (; x < width; ++x) out[x] = MixPixels(upper[x], lower[x], weight);
#else
  for (size_t x = 0; x < width; ++x) out[x] = MixPixels(upper[x], lower[x], weight);
#endif
}

void SharpScaler::Scale(const uint32_t* source, int sourceWidth, int sourceHeight, uint32_t* target,
                        int targetPitch, int targetWidth, int targetHeight) {
  ScaleChanged(source, sourceWidth, sourceHeight, target, targetPitch, targetWidth, targetHeight,
               nullptr, bands_);
}

void SharpScaler::ScaleChanged(const uint32_t* source, int sourceWidth, int sourceHeight,
                               uint32_t* target, int targetPitch, int targetWidth, int targetHeight,
                               const uint8_t* changedRows, std::vector<RowBand>& bands) {
  bands.clear();
  FitTaps(sourceWidth, sourceHeight, targetWidth, targetHeight);
  const size_t width = static_cast<size_t>(targetWidth);
  rowsScaled_[0].resize(width);
  rowsScaled_[1].resize(width);
  rowOf_[0] = rowOf_[1] = -1;
  for (int y = 0; y < targetHeight; ++y) {
    const ScaleTap& tap = rows_[static_cast<size_t>(y)];
    if (changedRows != nullptr && changedRows[tap.First] == 0 &&
        (tap.Weight == 0 || changedRows[tap.First + 1] == 0))
      continue;
    if (!bands.empty() && bands.back().First + bands.back().Count == y) {
      ++bands.back().Count;
    } else {
      bands.push_back({y, 1});
    }
    const uint32_t* upper = ScaledRow(source, sourceWidth, tap.First);
    uint32_t* out = target + static_cast<size_t>(y) * static_cast<size_t>(targetPitch);
    if (tap.Weight == 0) {
      std::memcpy(out, upper, width * sizeof(uint32_t));
      continue;
    }
    const uint32_t* lower = ScaledRow(source, sourceWidth, tap.First + 1);
    MixRows(upper, lower, out, width, static_cast<uint32_t>(tap.Weight));
  }
}

void SharpScaler::FitTaps(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight) {
  if (sourceWidth != sourceWidth_ || targetWidth != targetWidth_) {
    columns_ = AreaScaleTaps(sourceWidth, targetWidth);
    sourceWidth_ = sourceWidth;
    targetWidth_ = targetWidth;
  }
  if (sourceHeight != sourceHeight_ || targetHeight != targetHeight_) {
    rows_ = AreaScaleTaps(sourceHeight, targetHeight);
    sourceHeight_ = sourceHeight;
    targetHeight_ = targetHeight;
  }
}

// Source row r scaled across, kept while the next target rows still need it.
const uint32_t* SharpScaler::ScaledRow(const uint32_t* source, int sourceWidth, int r) {
  const uint32_t* in = source + static_cast<size_t>(r) * static_cast<size_t>(sourceWidth);
  if (sourceWidth == targetWidth_) return in;  // as wide as the target: nothing to scale across
  for (int i = 0; i < 2; ++i) {
    if (rowOf_[i] == r) return rowsScaled_[i].data();
  }
  // Rows are asked for in rising order: the one of the lower number is done with.
  const int slot = rowOf_[0] < rowOf_[1] ? 0 : 1;
  rowOf_[slot] = r;
  uint32_t* out = rowsScaled_[slot].data();
  for (size_t x = 0; x < columns_.size(); ++x) {
    const ScaleTap& tap = columns_[x];
    const uint32_t a = in[tap.First];
    out[x] =
        tap.Weight == 0 ? a : MixPixels(a, in[tap.First + 1], static_cast<uint32_t>(tap.Weight));
  }
  return out;
}
