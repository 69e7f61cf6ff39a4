// The headless host following a network match: its script plays the follower's part, the keys it
// types going to the match's owner, while its waits and dumps work as they do for its own run, and
// a follower whose script is used up ends as the owner's program would.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "pc/dos/exit_status.h"
#include "pc/keyboard/pc_keys.h"
#include "replay/replay_stage.h"
#include "support/case_names.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// What reached the owner, each with the follower's time then.
class NotedInput : public FollowerInput {
 public:
  void Key(uint8_t byte) override { Note("key " + std::to_string(byte)); }
  void Shifts(bool bothHeld) override { Note(bothHeld ? "shifts both" : "shifts not both"); }

  ReplayStage* Stage = nullptr;
  std::vector<std::string> Got;
  std::vector<int64_t> AtMs;

 private:
  void Note(const std::string& what) {
    Got.push_back(what);
    AtMs.push_back(Stage->RunMs());
  }
};

class HeadlessFollow : public ::testing::Test {
 protected:
  // A guest's headless host with the script, its dumps in dumps_, following from now on.
  ReplayStage& Follow(const std::string& script, FollowerInput* input) {
    dumps_ = ScratchDir() / "dumps";
    std::ofstream(ScratchDir() / "script") << script;
    Settings settings;
    settings.Host = HostKind::Headless;
    settings.Script = (ScratchDir() / "script").string();
    settings.DumpDir = dumps_.string();
    settings.JoinRoom = "7K2QXM9P3T";
    std::string error;
    host_ = MakeHeadlessHost(settings, error);
    EXPECT_NE(host_, nullptr) << error;
    if (!host_) std::abort();
    host_->Stage()->BeginFollowing(input);
    return *host_->Stage();
  }

  // The owner's program polls once a millisecond and finds no key, as the replay tells it.
  static void PollsUpTo(ReplayStage& stage, int64_t fromMs, int64_t toMs) {
    for (int64_t ms = fromMs; ms <= toMs; ++ms) stage.Reached(Call::KeyPoll, false, ms);
  }

  fs::path dumps_;
  std::unique_ptr<Host> host_;
};

// Keys, a typed text and Shift reach the owner in the script's order, the extended ones as 0 and
// the scan code; a wait holds the next key for its time on the recorded clock, a dump on the way
// is written, and the key after the wait comes only then.
TEST_F(HeadlessFollow, AScriptsKeysAndShiftsReachTheOwnerInOrderAndItsWaitsHoldThem) {
  NotedInput input;
  ReplayStage& stage = Follow(
      "key a\nkey Left\nshift both\ntype hi\nshift left\nwait 50\nkey F1\ndump middle\n"
      "wait 100000\n",
      &input);
  input.Stage = &stage;
  PollsUpTo(stage, 1, 2000);
  const std::vector<std::string> want = {
      "key 97",          "key 0",   "key " + std::to_string(ScanLeft),
      "shifts both",     "key 104", "key 105",
      "shifts not both", "key 0",   "key " + std::to_string(ScanF1)};
  EXPECT_EQ(input.Got, want);
  ASSERT_EQ(input.AtMs.size(), want.size());
  EXPECT_LT(input.AtMs[6], 100) << "the keys before the wait go at once";
  EXPECT_GE(input.AtMs[7] - input.AtMs[6], 500);
  EXPECT_LT(input.AtMs[7] - input.AtMs[6], 520);
  EXPECT_EQ(input.AtMs[7], input.AtMs[8]) << "one stroke's bytes go together";
  EXPECT_TRUE(fs::exists(dumps_ / "middle.png"));
}

// The follower's clock keeps to the owner's recorded time: entries from far into the match move
// it on at once (a watcher who came late catches up), and an earlier time never takes it back.
TEST_F(HeadlessFollow, ItsClockFollowsTheRecordedTimeAndNeverGoesBack) {
  NotedInput input;
  ReplayStage& stage = Follow("wait 100\nkey x\nwait 100000\n", &input);
  input.Stage = &stage;
  stage.Reached(Call::KeyPoll, false, 900);
  stage.Reached(Call::KeyPoll, false, 5000);
  EXPECT_EQ(stage.RunMs(), 5000);
  stage.Reached(Call::Clock, false, 4000);
  EXPECT_EQ(stage.RunMs(), 5001) << "a clock read ticks, the recorded time is behind";
  stage.Reached(Call::KeyPoll, false, 5001);
  EXPECT_EQ(input.Got, std::vector<std::string>{"key 120"}) << "its wait was over long ago";
}

// A watcher's keys go nowhere: its script goes on past them to its dump.
TEST_F(HeadlessFollow, AWatchersKeysAreDroppedAndItsScriptGoesOn) {
  ReplayStage& stage =
      Follow("type abc\nkey Enter\nshift both\nkey Pause\ndump seen\nwait 100000\n", nullptr);
  PollsUpTo(stage, 1, 100);
  EXPECT_TRUE(fs::exists(dumps_ / "seen.png"));
}

// While the follower waits for the match its script goes on with the wall clock, but its virtual
// clock stays at the recorded time, so that its sound is the owner's to the sample; a long wait
// for the network is cut to what the script's own wait has left.
TEST_F(HeadlessFollow, WaitingForTheMatchTheScriptGoesOnWithTheWallClock) {
  NotedInput input;
  ReplayStage& stage = Follow("wait 30\nkey x\nwait 100000\n", &input);
  input.Stage = &stage;
  const Clock::time_point start = Clock::now();
  for (int n = 0; n < 5 && input.Got.empty(); ++n) stage.WaitForMore(10'000'000'000);
  const auto tookMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  EXPECT_EQ(input.Got, std::vector<std::string>{"key 120"});
  EXPECT_EQ(stage.RunMs(), 0);
  EXPECT_GE(tookMs, 300);
  EXPECT_LT(tookMs, 5000) << "the ten seconds asked for were cut to the script's wait";
}

// How a follower's run ends: when its script is used up, at the owner's next poll that finds no
// key or while it waits for the match, with the final dump; at quit without one.
struct EndCase {
  std::string Name;
  std::string Script;
  bool Waiting;  // the follower waits for the match instead of seeing the owner's polls
  bool Final;
};
void PrintTo(const EndCase& c, std::ostream* out) {
  *out << c.Name;
}

class FollowerEnd : public HeadlessFollow, public ::testing::WithParamInterface<EndCase> {};

TEST_P(FollowerEnd, EndsWithTheStatusOfAUsedUpScript) {
  const EndCase& c = GetParam();
  NotedInput input;
  ReplayStage& stage = Follow(c.Script, &input);
  input.Stage = &stage;
  EXPECT_EXIT(
      {
        for (int64_t ms = 1; ms < 100000; ++ms) {
          if (c.Waiting) {
            stage.WaitForMore(1'000'000);
          } else {
            stage.Reached(Call::KeyPoll, false, ms);
          }
        }
      },
      ::testing::ExitedWithCode(ExitCode(ExitStatus::ScriptEnded)), "");
  EXPECT_EQ(fs::exists(dumps_ / "final.png"), c.Final);
}

INSTANTIATE_TEST_SUITE_P(Cases, FollowerEnd,
                         ::testing::Values(EndCase{"EmptyScript", "", false, true},
                                           EndCase{"AfterItsLastKey", "key a\n", false, true},
                                           EndCase{"AfterItsLastWait", "wait 5\n", false, true},
                                           EndCase{"WaitingForTheMatch", "key a\nwait 5\n", true,
                                                   true},
                                           EndCase{"AtQuit", "key a\nquit\nkey b\n", false, false}),
                         CaseName<EndCase>);

// The last keys of a script still reach the owner: the run ends only at a later turn, after the
// keys of the turn that typed them were sent on.
TEST_F(HeadlessFollow, ItsLastKeysAreHandedOnBeforeItEnds) {
  NotedInput input;
  ReplayStage& stage = Follow("wait 1\ntype ok\n", &input);
  input.Stage = &stage;
  PollsUpTo(stage, 1, 11);
  EXPECT_EQ(input.Got, (std::vector<std::string>{"key 111", "key 107"}));
  EXPECT_EXIT(stage.Reached(Call::KeyPoll, false, 12),
              ::testing::ExitedWithCode(ExitCode(ExitStatus::ScriptEnded)), "");
}

}  // namespace
