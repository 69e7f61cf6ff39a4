/*
 * Runs StickDirection over raw stick values, giving it the direction held before and expecting -1
 * for left, 0 for rest or 1 for right. The cases sit on both sides of the thresholds: a resting
 * stick begins to point at half of the 16-bit range, and a pointing one lets go only inside a
 * quarter of it.
 */
#include "hosts/common/pads/pad_stick.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/case_names.h"

namespace {

struct StickCase {
  std::string Name;
  int Held;
  int Value;
  int Direction;
};

void PrintTo(const StickCase& c, std::ostream* os) {
  *os << c.Name;
}

class PadStick : public testing::TestWithParam<StickCase> {};

TEST_P(PadStick, PointsBeyondHalfWayAndRestsWithinAQuarter) {
  EXPECT_EQ(StickDirection(GetParam().Held, GetParam().Value), GetParam().Direction);
}

// At -8192 the stick points because left was held, though from rest even -16383 is not enough.
INSTANTIATE_TEST_SUITE_P(Positions, PadStick,
                         testing::Values(StickCase{"CentreRests", 0, 0, 0},
                                         StickCase{"NearHalfLeftStillRests", 0, -16383, 0},
                                         StickCase{"HalfLeftPoints", 0, -16384, -1},
                                         StickCase{"FullRightPoints", 0, 32767, 1},
                                         StickCase{"LeftStaysLeftAboveAQuarter", -1, -8192, -1},
                                         StickCase{"LeftRestsWithinAQuarter", -1, -8191, 0},
                                         StickCase{"RightStaysRightAboveAQuarter", 1, 8192, 1},
                                         StickCase{"RightRestsWithinAQuarter", 1, 8191, 0},
                                         StickCase{"LeftThrownRightPointsRight", -1, 20000, 1},
                                         StickCase{"FullLeftPoints", 0, -32768, -1}),
                         CaseName<StickCase>);

}  // namespace
