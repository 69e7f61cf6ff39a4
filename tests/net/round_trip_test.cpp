// The round trip from the guest's echoes: the time there and back without the time the guest held
// the echo, the median of the last nine, and the owner's delay of half of it up to a bound.
#include "net/round_trip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_names.h"

namespace {

struct TripCase {
  std::string Name;
  std::vector<int64_t> Trips;  // each echoed 10 ms after the guest read it
  std::optional<int64_t> Ms;
  int64_t FairDelayMs;
  std::string Text;
};

void PrintTo(const TripCase& c, std::ostream* os) {
  *os << c.Name;
}

class RoundTripTest : public ::testing::TestWithParam<TripCase> {};

TEST_P(RoundTripTest, IsTheMedianOfTheLastNine) {
  RoundTrip trip;
  int64_t sentMs = 100000;
  for (const int64_t ms : GetParam().Trips) {
    trip.Echoed(sentMs, 10, sentMs + ms + 10);
    sentMs += 1000;
  }
  EXPECT_EQ(trip.Ms(), GetParam().Ms);
  EXPECT_EQ(trip.FairDelayMs(), GetParam().FairDelayMs);
  EXPECT_EQ(trip.Text(), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(
    Echoes, RoundTripTest,
    ::testing::Values(TripCase{"BeforeTheFirst", {}, std::nullopt, 0, "\xE2\x80\x93"},
                      TripCase{"One", {23}, 23, 11, "23 ms"},
                      TripCase{"OfTwoTheLower", {40, 20}, 20, 10, "20 ms"},
                      TripCase{"OneHeldUpOnTheWay", {20, 22, 900, 21, 19}, 21, 10, "21 ms"},
                      TripCase{"OfNine", {9, 1, 8, 2, 7, 3, 6, 4, 5}, 5, 2, "5 ms"},
                      // Of all twelve the median would be 30, of the last nine it is 500.
                      TripCase{"TheOldestForgotten",
                               {30, 30, 30, 30, 30, 30, 30, 500, 500, 500, 500, 500},
                               500,
                               150,
                               "500 ms"},
                      // Of all eleven the median would be 500, of the last nine it is 30.
                      TripCase{"TheOldOnesForgotten",
                               {500, 500, 500, 500, 500, 500, 30, 30, 30, 30, 30},
                               30,
                               15,
                               "30 ms"},
                      TripCase{"FarAwayDelayCapped", {301, 400, 350}, 350, 150, "350 ms"},
                      TripCase{"AtTheCap", {300}, 300, 150, "300 ms"},
                      TripCase{"JustUnderTheCap", {299}, 299, 149, "299 ms"},
                      TripCase{"NoTimeAtAll", {0}, 0, 0, "0 ms"}),
    CaseName<TripCase>);

TEST(RoundTrip, ATripIsNeverBelowZero) {
  RoundTrip trip;
  // A guest that says it held the echo longer than it was away, and one from the owner's future.
  trip.Echoed(1000, 50, 1020);
  EXPECT_EQ(trip.Ms(), 0);
  trip.Echoed(5000, 0, 1030);
  EXPECT_EQ(trip.Ms(), 0);
  EXPECT_EQ(trip.FairDelayMs(), 0);
}

TEST(RoundTrip, AGuestThatHasReadNothingGivesNoTrip) {
  RoundTrip trip;
  trip.Echoed(0, 0, 123456);
  EXPECT_FALSE(trip.Ms());
  trip.Echoed(123000, 6, 123046);
  trip.Echoed(0, 0, 124000);
  EXPECT_EQ(trip.Ms(), 40);
}

}  // namespace
