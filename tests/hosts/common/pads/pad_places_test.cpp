#include "hosts/common/pads/pad_places.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/case_names.h"

namespace {

// Two pads of one model tell each other apart by their serial numbers only; one kind that gives
// none.
const PadIdentity PadA{"030000005e0400008e02000014010000", "A-1"};
const PadIdentity PadB{"030000005e0400008e02000014010000", "B-2"};
const PadIdentity PadC{"050000004c050000cc09000000810000", ""};

enum class Op { Connect, Disconnect, Claim };

// One thing that happens to a pad and the player it then plays for (0: none).
struct Event {
  Op Action;
  int64_t Instance;
  PadIdentity Identity;
  int Player;
};

Event Plug(int64_t instance, const PadIdentity& identity, int player) {
  return {Op::Connect, instance, identity, player};
}
Event Pull(int64_t instance, int leftPlayer) {
  return {Op::Disconnect, instance, {}, leftPlayer};
}
Event Start(int64_t instance, int player) {
  return {Op::Claim, instance, {}, player};
}

struct PlacesCase {
  std::string Name;
  std::vector<Event> Events;
  std::vector<int64_t> SparesAfter;
};

void PrintTo(const PlacesCase& c, std::ostream* os) {
  *os << c.Name << " (" << c.Events.size() << " events)";
}

class PadPlacesTest : public testing::TestWithParam<PlacesCase> {};

TEST_P(PadPlacesTest, EachPadGetsThePlaceItShould) {
  PadPlaces places;
  const std::vector<Event>& events = GetParam().Events;
  for (size_t i = 0; i < events.size(); ++i) {
    const Event& e = events[i];
    std::optional<int> player;
    switch (e.Action) {
      case Op::Connect:
        player = places.Connect(e.Instance, e.Identity);
        break;
      case Op::Disconnect:
        player = places.Disconnect(e.Instance);
        EXPECT_FALSE(places.PlayerOf(e.Instance).has_value()) << "event " << i;
        break;
      case Op::Claim:
        player = places.Claim(e.Instance);
        break;
    }
    EXPECT_EQ(player.value_or(0), e.Player) << "event " << i;
    if (e.Action != Op::Disconnect) {
      EXPECT_EQ(places.PlayerOf(e.Instance).value_or(0), e.Player) << "event " << i;
      if (e.Player != 0) {
        EXPECT_EQ(places.PadOf(e.Player), e.Instance) << "event " << i;
      }
    }
  }
  EXPECT_EQ(places.Spares(), GetParam().SparesAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PadPlacesTest,
    testing::Values(
        PlacesCase{"FirstPadIsPlayerOneSecondPlayerTwoThirdWaits",
                   {Plug(10, PadA, 1), Plug(11, PadB, 2), Plug(12, PadC, 0)},
                   {12}},
        PlacesCase{"PulledOutAndBackInGetsItsPlaceBack",
                   {Plug(10, PadA, 1), Plug(11, PadB, 2), Pull(10, 1), Plug(13, PadA, 1)},
                   {}},
        // Plugged in again in the other order: each finds its own place, not the first free one.
        PlacesCase{"BothPulledOutComeBackToTheirOwnPlaces",
                   {Plug(10, PadA, 1), Plug(11, PadB, 2), Pull(10, 1), Pull(11, 2),
                    Plug(12, PadB, 2), Plug(13, PadA, 1)},
                   {}},
        PlacesCase{"ADifferentPadTakesAFreePlaceAndTheOldOneWaits",
                   {Plug(10, PadA, 1), Plug(11, PadB, 2), Pull(10, 1), Plug(12, PadC, 1),
                    Plug(13, PadA, 0)},
                   {13}},
        PlacesCase{"AThirdPadTakesAFreedPlaceWithStart",
                   {Plug(10, PadA, 1), Plug(11, PadB, 2), Plug(12, PadC, 0), Start(12, 0),
                    Pull(11, 2), Start(12, 2), Plug(13, PadB, 0)},
                   {13}},
        // The pad that had the place and the spare that took it: the place belongs to the spare
        // now, and the first pad comes back to the other place that is free.
        PlacesCase{"ASpareThatTookAPlaceKeepsIt",
                   {Plug(10, PadA, 1), Plug(11, PadB, 2), Plug(12, PadC, 0), Pull(10, 1),
                    Start(12, 1), Pull(11, 2), Plug(13, PadA, 2)},
                   {}},
        PlacesCase{"AWaitingPadThatGoesIsForgotten",
                   {Plug(10, PadA, 1), Plug(11, PadB, 2), Plug(12, PadC, 0), Pull(12, 0),
                    Pull(11, 2), Start(12, 0), Plug(14, PadC, 2)},
                   {}},
        PlacesCase{"StartOnAPlacedPadKeepsItsPlace",
                   {Plug(10, PadA, 1), Plug(11, PadB, 2), Start(11, 2), Pull(10, 1), Start(11, 2)},
                   {}},
        PlacesCase{"AnAnnouncementOfAPadAlreadyThereChangesNothing",
                   {Plug(10, PadA, 1), Plug(10, PadA, 1), Plug(11, PadB, 2)},
                   {}},
        PlacesCase{"APadNotKnownLeavesNoPlace", {Plug(10, PadA, 1), Pull(99, 0)}, {}}),
    CaseName<PlacesCase>);

}  // namespace
