// In a network match the headless host's virtual clock keeps to the wall clock, so that two
// headless programs can play one match as people would; outside a match it runs as fast as the
// program polls. The network's fd cuts a paced host's sleeps short without pushing its clock on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "hosts/headless/headless_host.h"
#include "hosts/headless/wall_pace.h"
#include "replay/replay_stage.h"
#include "support/case_names.h"
#include "support/scratch_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

int64_t MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Both ends of a pipe, closed when the test ends.
struct Pipe {
  // A message waiting on it when readable; its writer gone when hungUp.
  explicit Pipe(bool readable = false, bool hungUp = false) {
    EXPECT_EQ(::pipe(Fds), 0);
    if (readable) MakeReadable();
    if (hungUp) CloseWriter();
  }
  ~Pipe() {
    CloseWriter();
    ::close(Fds[0]);
  }
  void MakeReadable() { EXPECT_EQ(::write(Fds[1], "x", 1), 1); }
  void CloseWriter() {
    if (Fds[1] >= 0) ::close(Fds[1]);
    Fds[1] = -1;
  }
  int Reader() const { return Fds[0]; }
  int Fds[2] = {-1, -1};
};

// A host whose script holds still for far longer than any test runs, so that it never ends it.
std::unique_ptr<Host> HostWith(Settings settings) {
  const std::filesystem::path script = ScratchDir() / "script";
  std::ofstream(script) << "wait 100000\n";
  settings.Host = HostKind::Headless;
  settings.Script = script.string();
  std::string error;
  std::unique_ptr<Host> host = MakeHeadlessHost(settings, error);
  EXPECT_NE(host, nullptr) << error;
  return host;
}

struct MatchCase {
  std::string Name;
  std::function<void(Settings&)> Set;
  bool Readable;  // the network's fd has a message that nobody takes
};
void PrintTo(const MatchCase& c, std::ostream* out) {
  *out << c.Name;
}

class PacedHost : public ::testing::TestWithParam<MatchCase> {};

// The program's own calls, each of which moves the virtual clock on: a bell, then polls and clock
// reads. After every one the virtual time is no later than the wall time since the host was made,
// and at the end the clock has kept up with the wall clock instead of lagging far behind it.
TEST_P(PacedHost, ItsVirtualClockNeverRunsAheadOfTheWallClockAndKeepsUpWithIt) {
  Settings settings;
  GetParam().Set(settings);
  Pipe network(GetParam().Readable);
  const Clock::time_point start = Clock::now();
  std::unique_ptr<Host> host = HostWith(settings);
  ASSERT_NE(host, nullptr);
  host->AlsoWakeOn(network.Reader());
  ReplayStage& stage = *host->Stage();
  host->Bell();
  EXPECT_LE(stage.RunMs(), MsSince(start));
  EXPECT_GE(stage.RunMs(), 250) << "the bell lasts its time";
  // A message waiting ends each step's wait at once, once: the step is still taken, so the clock
  // may stand one quantum ahead of the wall then, never more.
  const int64_t ahead = GetParam().Readable ? 1 : 0;
  for (int call = 0; stage.RunMs() < 500; ++call) {
    ASSERT_LT(MsSince(start), 5000) << "the clock stood still at " << stage.RunMs() << " ms";
    if (call % 3 == 0) {
      (void)host->GetTimeOfDay();
    } else {
      EXPECT_FALSE(host->KeyWaiting());
    }
    ASSERT_LE(stage.RunMs(), MsSince(start) + ahead) << "call " << call;
  }
  EXPECT_GE(stage.RunMs(), MsSince(start) - 250);
}

INSTANTIATE_TEST_SUITE_P(
    InAMatch, PacedHost,
    ::testing::Values(MatchCase{"Owner", [](Settings& s) { s.HostMatch = true; }, false},
                      MatchCase{"Guest", [](Settings& s) { s.JoinRoom = "7K2QXM9P3T"; }, false},
                      MatchCase{"Watcher", [](Settings& s) { s.WatchRoom = "7K2QXM9P3T"; }, false},
                      MatchCase{"OwnerWithAMessageWaiting", [](Settings& s) { s.HostMatch = true; },
                                true}),
    CaseName<MatchCase>);

// Without a match the same calls take no wall time to speak of: a second of virtual time goes by
// in a moment, as the contract's reproducible runs need.
TEST(UnpacedHost, ItsVirtualClockRunsAheadOfTheWallClock) {
  const Clock::time_point start = Clock::now();
  std::unique_ptr<Host> host = HostWith(Settings{});
  ASSERT_NE(host, nullptr);
  host->Bell();
  for (int call = 0; call < 2000; ++call) EXPECT_FALSE(host->KeyWaiting());
  EXPECT_EQ(host->Stage()->RunMs(), 2250);
  EXPECT_LT(MsSince(start), 2250);
}

// One sleep of WallPace until 300 ms of wall time, as each case sets it up.
struct SleepCase {
  std::string Name;
  bool Readable;   // a message waits on the fd
  bool HungUp;     // the fd's writer has gone: poll finds it at once, but with nothing to read
  bool MayWake;    // the caller lets the fd end the sleep
  int Sleeps;      // how often the same time is asked for
  bool Reached;    // what the last sleep gives
  bool EndsEarly;  // it returns long before the wall clock reaches the time
};
void PrintTo(const SleepCase& c, std::ostream* out) {
  *out << c.Name;
}

class WallPaceSleep : public ::testing::TestWithParam<SleepCase> {};

TEST_P(WallPaceSleep, EndsAtTheTimeOrWhenTheNetworkHasAMessage) {
  const SleepCase& c = GetParam();
  constexpr int64_t TargetMs = 300;
  Pipe network(c.Readable, c.HungUp);
  WallPace pace;
  pace.WakeOn(network.Reader());
  const Clock::time_point start = Clock::now();
  pace.Begin(0);
  bool reached = false;
  for (int n = 0; n < c.Sleeps; ++n) reached = pace.ReachWall(TargetMs, c.MayWake);
  EXPECT_EQ(reached, c.Reached);
  if (c.EndsEarly) {
    EXPECT_LT(MsSince(start), TargetMs / 2);
  } else {
    EXPECT_GE(MsSince(start), TargetMs);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WallPaceSleep,
    ::testing::Values(SleepCase{"NothingOnTheFd", false, false, true, 1, true, false},
                      SleepCase{"AMessageWakesIt", true, false, true, 1, false, true},
                      // A message that nobody takes wakes it once for a time, not for ever.
                      SleepCase{"TheSameMessageAgain", true, false, true, 2, true, false},
                      SleepCase{"AMessageWhereNoWakeIsWanted", true, false, false, 1, true, false},
                      SleepCase{"AFdThatHungUp", false, true, true, 1, true, false}),
    CaseName<SleepCase>);

// Nap, a follower's wait for the match: the time it slept, cut short by a message and not by an
// fd that hung up.
TEST(WallPaceNap, SleepsItsTimeUnlessAMessageComes) {
  struct Case {
    const char* Name;
    bool Readable;
    bool HungUp;
    bool Early;
  };
  for (const Case& c : {Case{"nothing", false, false, false}, Case{"message", true, false, true},
                        Case{"hung up", false, true, false}}) {
    Pipe network(c.Readable, c.HungUp);
    WallPace pace;
    pace.WakeOn(network.Reader());
    const Clock::time_point start = Clock::now();
    const int64_t sleptNs = pace.Nap(200'000'000);
    const int64_t tookMs = MsSince(start);
    EXPECT_LE(sleptNs / 1'000'000, tookMs) << c.Name;
    EXPECT_GE(sleptNs, tookMs * 1'000'000 - 20'000'000) << c.Name << ": the time it slept";
    if (c.Early) {
      EXPECT_LT(tookMs, 100) << c.Name;
    } else {
      EXPECT_GE(tookMs, 200) << c.Name;
    }
  }
}

}  // namespace
