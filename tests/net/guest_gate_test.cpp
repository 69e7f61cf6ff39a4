// The owner's door for guest messages: one guest holds the seat while it speaks, a stranger gets
// it after three seconds of silence, old and repeated messages and keys beyond a person's pace are
// dropped, and every drop is counted by kind.
#include "net/guest_gate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/keyboard/pc_keys.h"
#include "support/case_names.h"

namespace {

const std::string First = "AAAAAAAAAAAAAAAA";
const std::string Second = "BBBBBBBBBBBBBBBB";

std::string Message(const std::string& token, int64_t seq, std::vector<uint8_t> keys = {}) {
  GuestMessage m;
  m.Token = token;
  m.Seq = seq;
  m.Keys = std::move(keys);
  return GuestMessageText(m);
}

std::vector<uint8_t> Letters(size_t n) {
  return std::vector<uint8_t>(n, 'a');
}

TEST(GuestGate, TheFirstToSpeakIsSeatedAndAStrangerDroppedWhileItSpeaks) {
  GuestGate gate;
  EXPECT_FALSE(gate.Seated(0));
  ASSERT_TRUE(gate.Admit(Message(First, 1, {'a'}), 1000));
  EXPECT_TRUE(gate.Seated(1000));
  EXPECT_FALSE(gate.Admit(Message(Second, 1, {'b'}), 1500));
  EXPECT_FALSE(gate.Admit(Message(Second, 2, {'b'}), 3999));  // 2999 ms after First last spoke
  const std::optional<GuestMessage> m = gate.Admit(Message(First, 2, {'c'}), 3999);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Keys, std::vector<uint8_t>{'c'});
  EXPECT_FALSE(gate.Admit(Message(Second, 3, {'b'}), 6998));
  EXPECT_EQ(gate.Strangers(), 3);
  EXPECT_EQ(gate.Malformed() + gate.Stale() + gate.KeysOverRate(), 0);
}

TEST(GuestGate, TheSeatIsFreedAfterThreeSecondsOfSilence) {
  GuestGate gate;
  ASSERT_TRUE(gate.Admit(Message(First, 5), 1000));
  EXPECT_TRUE(gate.Seated(3999));
  EXPECT_FALSE(gate.Seated(4000));
  // A guest started again comes back under a new token, at its own first number.
  ASSERT_TRUE(gate.Admit(Message(Second, 1), 4000));
  EXPECT_TRUE(gate.Seated(4000));
  // The old one is now the stranger, even with numbers above the new one's.
  EXPECT_FALSE(gate.Admit(Message(First, 6), 4100));
  EXPECT_TRUE(gate.Admit(Message(Second, 2), 4200));
  EXPECT_EQ(gate.Strangers(), 1);
}

TEST(GuestGate, DroppedMessagesKeepNoSeat) {
  GuestGate gate;
  ASSERT_TRUE(gate.Admit(Message(First, 5), 1000));
  // Repeats and strangers' words do not count as the guest speaking.
  EXPECT_FALSE(gate.Admit(Message(First, 5), 3500));
  EXPECT_FALSE(gate.Admit("duvo-keys nonsense", 3600));
  EXPECT_FALSE(gate.Seated(4000));
  EXPECT_TRUE(gate.Admit(Message(Second, 1), 4000));
}

TEST(GuestGate, OldAndRepeatedNumbersAreDropped) {
  GuestGate gate;
  ASSERT_TRUE(gate.Admit(Message(First, 3, {'a'}), 0));
  EXPECT_FALSE(gate.Admit(Message(First, 3, {'a'}), 10));  // the same again
  EXPECT_FALSE(gate.Admit(Message(First, 2, {'b'}), 20));  // overtaken on the way
  EXPECT_TRUE(gate.Admit(Message(First, 7, {'c'}), 30));   // some lost: the next one counts
  EXPECT_FALSE(gate.Admit(Message(First, 4, {'d'}), 40));
  EXPECT_TRUE(gate.Admit(Message(First, 8, {'e'}), 50));
  EXPECT_EQ(gate.Stale(), 3);
}

TEST(GuestGate, KeysBeyondTheRateAreTakenOffAndCounted) {
  GuestGate gate;
  int64_t seq = 0;
  size_t taken = 0;
  // A flood: 64 keys a message, ten messages at once.
  for (int i = 0; i < 10; ++i) {
    const std::optional<GuestMessage> m = gate.Admit(Message(First, ++seq, Letters(64)), 5000);
    ASSERT_TRUE(m);
    taken += m->Keys.size();
  }
  EXPECT_EQ(taken, size_t{GuestGate::KeyBurst});
  EXPECT_EQ(gate.KeysOverRate(), 640 - GuestGate::KeyBurst);
  // A second later the bucket holds a second's keys, not more.
  const std::optional<GuestMessage> later = gate.Admit(Message(First, ++seq, Letters(64)), 6000);
  ASSERT_TRUE(later);
  EXPECT_EQ(later->Keys.size(), size_t{GuestGate::KeysPerSecond});
  // Keys at a person's pace all go through, for as long as it plays.
  for (int64_t t = 8000; t < 68000; t += 100) {
    const std::optional<GuestMessage> m = gate.Admit(Message(First, ++seq, Letters(2)), t);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Keys.size(), size_t{2}) << t;
  }
}

TEST(GuestGate, AKeyWithAScanCodeIsOneStrokeAndNeverCut) {
  GuestGate gate;
  std::vector<uint8_t> arrows;
  for (int i = 0; i < 32; ++i) arrows.insert(arrows.end(), {ExtendedKey, ScanLeft});
  const std::optional<GuestMessage> first = gate.Admit(Message(First, 1, arrows), 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Keys, arrows);  // 32 strokes of the 40
  const std::optional<GuestMessage> second = gate.Admit(Message(First, 2, arrows), 0);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->Keys, std::vector<uint8_t>(arrows.begin(), arrows.begin() + 16));
  EXPECT_EQ(gate.KeysOverRate(), 24);
}

TEST(GuestGate, AMalformedMessageIsCountedAndChangesNothing) {
  GuestGate gate;
  EXPECT_FALSE(gate.Admit("", 0));
  EXPECT_FALSE(gate.Admit(std::string(4096, 'k'), 0));
  EXPECT_FALSE(gate.Admit(Message(First, 1) + " extra", 0));
  EXPECT_FALSE(gate.Seated(0));
  EXPECT_EQ(gate.Malformed(), 3);
  EXPECT_TRUE(gate.Admit(Message(Second, 1), 0));
}

struct DroppedCase {
  std::string Name;
  std::vector<std::string> Messages;  // all at one time, after First was seated
  std::string Text;
};

void PrintTo(const DroppedCase& c, std::ostream* os) {
  *os << c.Name;
}

class GuestGateDroppedTest : public ::testing::TestWithParam<DroppedCase> {};

TEST_P(GuestGateDroppedTest, SaysWhatWasDroppedByKind) {
  GuestGate gate;
  ASSERT_TRUE(gate.Admit(Message(First, 1), 0));
  for (const std::string& m : GetParam().Messages) gate.Admit(m, 100);
  EXPECT_EQ(gate.DroppedText(), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, GuestGateDroppedTest,
    ::testing::Values(
        DroppedCase{"Nothing", {Message(First, 2)}, ""},
        DroppedCase{"Malformed", {"x", "duvo-keys", "y"}, "dropped from the network: 3 malformed"},
        DroppedCase{
            "EveryKind",
            {"x", Message(Second, 1), Message(First, 1), Message(First, 2, Letters(50)), "z", "w"},
            "dropped from the network: 3 malformed, 1 from another guest, 1 out of order, "
            "10 keys too fast"},
        DroppedCase{"OnlyKeys",
                    {Message(First, 2, Letters(39)), Message(First, 3, Letters(2))},
                    "dropped from the network: 1 key too fast"}),
    CaseName<DroppedCase>);

}  // namespace
