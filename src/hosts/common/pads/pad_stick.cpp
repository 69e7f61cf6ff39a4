#include "hosts/common/pads/pad_stick.h"

namespace {

// Beyond half way the stick points; back within a quarter it rests again.
constexpr int StickPoints = 16384;
constexpr int StickRests = 8192;

}  // namespace

int StickDirection(int held, int value) {
  if (value <= -StickPoints) return -1;
  if (value >= StickPoints) return 1;
  if (held < 0 && value <= -StickRests) return -1;
  if (held > 0 && value >= StickRests) return 1;
  return 0;
}
