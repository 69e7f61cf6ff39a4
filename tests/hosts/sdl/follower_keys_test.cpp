// A follower's keyboard: what the PC's buffer holds goes to the match's owner byte by byte, both
// Shift keys only when they change, and a pause of the follower's own is over at once.
#include "hosts/sdl/follower_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/recorded_input.h"

namespace {

TEST(FollowerKeys, PassesOnWhatTheBufferGivesInItsOrderAndEmptiesIt) {
  const struct {
    const char* Name;
    std::vector<PcKey> Pressed;
    std::vector<uint8_t> Sent;
  } cases[] = {
      {"nothing", {}, {}},
      {"a character", {{'a', 30}}, {'a'}},
      {"an extended key", {{0, 75}}, {0, 75}},
      {"a mix", {{'1', 2}, {0, 59}, {13, 28}, {0, 80}}, {'1', 0, 59, 13, 0, 80}},
  };
  for (const auto& c : cases) {
    RecordedInput input;
    FollowerKeys keys(&input);
    PcKeyboard buffer;
    for (const PcKey& key : c.Pressed) buffer.Press(key);
    keys.PassOn(buffer, false);
    EXPECT_EQ(input.Keys, c.Sent) << c.Name;
    EXPECT_FALSE(buffer.Waiting()) << c.Name;
  }
}

// Held in the follower's buffer, the key that ends a pause would be thrown away: the pause must be
// over before it comes.
TEST(FollowerKeys, APauseOfTheFollowersOwnIsOverAtOnce) {
  for (const auto cause : {PcKeyboard::PauseCause::Key, PcKeyboard::PauseCause::Away}) {
    RecordedInput input;
    FollowerKeys keys(&input);
    PcKeyboard buffer;
    buffer.Pause(cause);
    keys.PassOn(buffer, false);
    EXPECT_FALSE(buffer.Paused());
    buffer.Press({'x', 45});
    keys.PassOn(buffer, false);
    EXPECT_EQ(input.Keys, std::vector<uint8_t>{'x'});
  }
}

TEST(FollowerKeys, BothShiftsGoOnWhenTheyChange) {
  RecordedInput input;
  FollowerKeys keys(&input);
  PcKeyboard buffer;
  for (const bool held : {false, true, true, true, false, false, true}) keys.PassOn(buffer, held);
  EXPECT_EQ(input.ShiftsSent, (std::vector<bool>{true, false, true}));
}

TEST(FollowerKeys, AWatchersKeysGoNowhereButLeaveTheBuffer) {
  FollowerKeys keys(nullptr);
  PcKeyboard buffer;
  for (int i = 0; i < 3; ++i) buffer.Press({'a', 30});
  buffer.Pause(PcKeyboard::PauseCause::Key);
  keys.PassOn(buffer, true);
  EXPECT_FALSE(buffer.Waiting());
  EXPECT_FALSE(buffer.Paused());
}

}  // namespace
