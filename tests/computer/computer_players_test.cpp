// The computer at the keyboard: through the game's real loop it presses its own players' keys as
// they are bound (the defaults, or a remapping) and never another's, gets its pieces into place,
// and goes the same way from the same seed; its keys come ahead of the machine's but never split
// one of the machine's extended keys; it types its name only into its own player's place.
#include "computer/computer_players.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/game_loop.h"
#include "game/key_bindings.h"
#include "game/pad_context.h"
#include "game/players.h"
#include "game/sequence.h"
#include "pc/dos/random.h"
#include "pc/keyboard/pc_keys.h"
#include "pc/video/video.h"
#include "support/case_names.h"
#include "support/fake_host.h"

namespace {

// The computer between the game and the fake machine, with a log of every byte the game read.
class Spy : public ComputerPlayers {
 public:
  Spy(std::unique_ptr<FakeHost> inner, FakeHost* machine, const Seats& seats, uint32_t seed)
      : ComputerPlayers(std::move(inner), seats, seed), Machine(machine) {}
  uint8_t ReadKey() override {
    const uint8_t key = ComputerPlayers::ReadKey();
    Read.push_back(key);
    return key;
  }
  FakeHost* Machine;
  std::vector<uint8_t> Read;
};

// The strokes in the bytes read, as the keyboard buffer held them.
std::vector<PcKey> Strokes(const std::vector<uint8_t>& bytes) {
  std::vector<PcKey> strokes;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == ExtendedKey && i + 1 < bytes.size())
      strokes.push_back({ExtendedKey, bytes[++i]});
    else
      strokes.push_back({bytes[i], 0});
  }
  return strokes;
}

std::set<std::pair<int, int>> StrokesOf(int player) {
  std::set<std::pair<int, int>> strokes;
  for (int slot = 0; slot < SlotsPerPlayer; ++slot) {
    const std::optional<PcKey> k =
        BindingStroke(KeyBindings[BindingSlot(player, static_cast<PlayerSlot>(slot))]);
    if (k) strokes.insert({k->Character, k->Scan});
  }
  return strokes;
}

class ComputerAtTheKeys : public testing::Test {
 protected:
  void SetUp() override {
    SetVideoMode(GraphicsMode);
    CopyDefaultBindings();
  }
  void TearDown() override { SetHost(nullptr); }

  Spy& Start(const Seats& seats, uint32_t seed = 7) {
    auto machine = std::make_unique<FakeHost>();
    FakeHost* raw = machine.get();
    spy_ = std::make_unique<Spy>(std::move(machine), raw, seats, seed);
    SetHost(spy_.get());
    SeedRandom(5);
    NewGame();
    SetPadContext(PadContext::Game);
    SpawnPiece(1);
    SpawnPiece(2);
    return *spy_;
  }
  // The game's passes for this many seconds of its clock, or until both players are out.
  static void Play(Spy& spy, int seconds) {
    const int64_t end = spy.Machine->Ms + seconds * 1000LL;
    while (spy.Machine->Ms < end && !(Player(1).GameOver && Player(2).GameOver)) GamePass();
  }

 private:
  std::unique_ptr<Spy> spy_;
};

struct SeatCase {
  std::string Name;
  Seats Seated;
  bool Remapped;  // player 2's keys bound to letters, player 1's to the cursor block
};

class SeatsAndBindings : public ComputerAtTheKeys, public testing::WithParamInterface<SeatCase> {};

TEST_P(SeatsAndBindings, PressesOnlyItsOwnPlayersKeysAsBound) {
  if (GetParam().Remapped) {
    const char* letters[] = {"A", "W", "D", "X", "Q", "E", "Z"};
    const uint8_t scans[] = {ScanLeft, ScanUp, ScanRight, ScanDown, ScanIns, ScanDel, ScanEnd};
    for (int slot = 0; slot < SlotsPerPlayer; ++slot) {
      KeyBindings[BindingSlot(2, static_cast<PlayerSlot>(slot))] = letters[slot];
      KeyBindings[BindingSlot(1, static_cast<PlayerSlot>(slot))] =
          std::string{'\0', static_cast<char>(scans[slot])};
    }
  }
  Spy& spy = Start(GetParam().Seated);
  std::set<std::pair<int, int>> allowed;
  for (int player = 1; player <= PlayerCount; ++player)
    if (GetParam().Seated[player - 1] > 0) allowed.merge(StrokesOf(player));
  Play(spy, 90);
  const std::vector<PcKey> strokes = Strokes(spy.Read);
  ASSERT_GT(strokes.size(), 20u) << "a minute of play takes many keys";
  std::set<std::pair<int, int>> used;
  for (const PcKey& k : strokes) {
    EXPECT_TRUE(allowed.count({k.Character, k.Scan})) << int(k.Character) << " " << int(k.Scan);
    used.insert({k.Character, k.Scan});
  }
  EXPECT_GE(used.size(), 3u) << "it moves, turns and drops";
  for (int player = 1; player <= PlayerCount; ++player) {
    if (GetParam().Seated[player - 1] > 0) {
      EXPECT_GT(Player(player).Lines, 0) << "player " << player << " plays and clears rows";
    } else {
      EXPECT_EQ(Player(player).Lines, 0) << "player " << player << " is left alone";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seats, SeatsAndBindings,
                         testing::Values(SeatCase{"Player1", {3, 0}, false},
                                         SeatCase{"Player2", {0, 3}, false},
                                         SeatCase{"BothAtDifferentStrengths", {1, 5}, false},
                                         SeatCase{"Player2Remapped", {0, 4}, true},
                                         SeatCase{"Player1RemappedToExtendedKeys", {5, 0}, true}),
                         CaseName<SeatCase>);

TEST_F(ComputerAtTheKeys, TheSameSeedPlaysTheSameKeys) {
  std::vector<std::vector<uint8_t>> runs;
  for (int run = 0; run < 2; ++run) {
    Spy& spy = Start({2, 2}, 99);
    Play(spy, 40);
    runs.push_back(spy.Read);
  }
  EXPECT_EQ(runs[0], runs[1]);
  ASSERT_FALSE(runs[0].empty());
  Spy& other = Start({2, 2}, 100);
  Play(other, 40);
  EXPECT_NE(other.Read, runs[0]) << "another seed, other choices";
}

// The machine's extended key reaches the game whole even when the computer's first key of a new
// piece falls due between its two bytes.
TEST_F(ComputerAtTheKeys, NeverComesBetweenTheTwoBytesOfTheMachinesKey) {
  Spy& spy = Start({0, 5});
  constexpr uint8_t ScanF9 = ScanF10 - 1;  // bound to nothing
  spy.Machine->Extended(ScanF9);
  ASSERT_TRUE(spy.KeyWaiting()) << "the machine's key, while the computer reacts to its piece";
  ASSERT_EQ(spy.ReadKey(), ExtendedKey);
  ASSERT_EQ(spy.Machine->Keys.size(), 1u) << "that was the machine's";
  spy.Machine->Ms += 1000;
  spy.GetTimeOfDay();
  EXPECT_EQ(spy.ReadKey(), ScanF9);
  ASSERT_TRUE(spy.KeyWaiting()) << "then the computer's key, which is due";
  const uint8_t first = spy.ReadKey();
  const uint8_t scan = first == ExtendedKey ? spy.ReadKey() : 0;
  EXPECT_TRUE(StrokesOf(2).count({first, scan})) << int(first) << " " << int(scan);
}

// Its own player's name, at a typing pace; another player's name is the person's to type.
TEST_F(ComputerAtTheKeys, TypesItsNameIntoItsOwnPlaceOnly) {
  Spy& spy = Start({0, 4});
  spy.SetPadTargets(PadTargets{PadContext::Name, {}, 1});
  for (int i = 0; i < 20000; ++i) {
    spy.GetTimeOfDay();
    ASSERT_FALSE(spy.KeyWaiting()) << "player 1 is a person";
  }
  spy.SetPadTargets(PadTargets{PadContext::Name, {}, 2});
  std::string typed;
  const int64_t start = spy.Machine->Ms;
  while (typed.empty() || typed.back() != '\r') {
    ASSERT_LT(spy.Machine->Ms - start, 10000) << typed;
    spy.GetTimeOfDay();
    if (spy.KeyWaiting()) typed += static_cast<char>(spy.ReadKey());
  }
  EXPECT_EQ(typed, "Computer 4\r");
  EXPECT_GE(spy.Machine->Ms - start, TypingStartMs + 9 * TypingIntervalMs) << "typed, not pasted";
  for (int i = 0; i < 20000; ++i) {
    spy.GetTimeOfDay();
    ASSERT_FALSE(spy.KeyWaiting()) << "once";
  }
}

}  // namespace
