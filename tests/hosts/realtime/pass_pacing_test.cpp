#include "hosts/realtime/pass_pacing.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>

namespace {

constexpr int64_t Ms = PassPacing::NsPerMs;

class FakeClock : public PaceClock {
 public:
  int64_t Ns = 1000000 * Ms;  // a steady clock starts anywhere
  int64_t NowNs() const override { return Ns; }
};

class PassPacingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    video->Mode = GraphicsMode;  // no blinking to wait for
    pacing.SetFrameIntervalNs(16 * Ms);
    uint32_t timeMs = 0;
    ASSERT_TRUE(pacing.PresentNow(*video, timeMs));  // the first frame is always due
    pacing.PollFound(true);                          // a key was just taken: the loop is not idle
  }
  // A poll that finds no key now, and what the next one waits gapMs later.
  int64_t WaitAfterEmptyPoll(int64_t gapMs) {
    pacing.PollFound(false);
    clock.Ns += gapMs * Ms;
    return pacing.PollWaitNs(*video, std::nullopt);
  }

  FakeClock clock;
  PassPacing pacing{clock};
  std::unique_ptr<VideoState> video = std::make_unique<VideoState>();
};

TEST_F(PassPacingTest, APollingLoopGetsOnePassInFiveMilliseconds) {
  EXPECT_EQ(WaitAfterEmptyPoll(0), 5 * Ms);
  EXPECT_EQ(WaitAfterEmptyPoll(2), 3 * Ms);
  EXPECT_EQ(WaitAfterEmptyPoll(5), 0);  // a pass that took its time already
  EXPECT_EQ(WaitAfterEmptyPoll(40), 0);
}

TEST_F(PassPacingTest, APollThatFoundAKeyEndsThePace) {
  pacing.PollFound(false);
  pacing.PollFound(true);
  EXPECT_EQ(pacing.PollWaitNs(*video, std::nullopt), 0);
  pacing.PollFound(false);
  pacing.KeyRead();
  EXPECT_EQ(pacing.PollWaitNs(*video, std::nullopt), 0);
}

TEST_F(PassPacingTest, AStillLoopSleepsLongerAndAChangeOfTheScreenWakesIt) {
  // Passes of 4 ms: each waits the 1 ms left of its pace until 250 ms passed without a key or a
  // change of the screen.
  for (int pass = 1; pass * 4 < 250; ++pass) {
    ASSERT_EQ(WaitAfterEmptyPoll(4), 1 * Ms) << pass;
  }
  EXPECT_EQ(WaitAfterEmptyPoll(4), PassPacing::IdlePollWaitNs);
  EXPECT_EQ(WaitAfterEmptyPoll(4), PassPacing::IdlePollWaitNs);
  // The screen changed: the pace again, and no wait at all while the frame is due.
  ++video->Changes;
  EXPECT_EQ(WaitAfterEmptyPoll(4), PassPacing::ShortestWaitNs);
  uint32_t timeMs = 0;
  EXPECT_TRUE(pacing.PresentNow(*video, timeMs));
  EXPECT_EQ(WaitAfterEmptyPoll(4), 1 * Ms) << "no longer idle";
}

// What happened in the pass between two polls 2 ms apart, and how the second one waits with the
// clock's next step 40 ms away.
struct PassCase {
  const char* what;
  bool keyFound;
  bool screenChanged;
  bool speakerChanged;
  std::optional<int64_t> repeatInMs;
  int64_t expectedNs;
  bool clockRead = true;  // the pass read the time of day
};

const PassCase PassCases[] = {
    {"nothing changed: until the clock's step", false, false, false, std::nullopt, 40 * Ms},
    {"nothing changed, a repeat due first", false, false, false, 12, 12 * Ms},
    {"a key was found: no wait", true, false, false, std::nullopt, 0},
    {"the screen changed: today's pace (the frame is due)", false, true, false, std::nullopt,
     PassPacing::ShortestWaitNs},
    {"the speaker changed: today's pace", false, false, true, std::nullopt, 3 * Ms},
    {"nothing changed and the clock was not read: a key alone can change it", false, false, false,
     std::nullopt, PassPacing::LongestWaitNs, false},
    {"the same, a repeat due first", false, false, false, 12, 12 * Ms, false},
};

TEST_F(PassPacingTest, APassThatChangedNothingSleepsUntilTheClocksNextStep) {
  for (const PassCase& c : PassCases) {
    SCOPED_TRACE(c.what);
    clock.Ns += 100 * Ms;
    uint32_t timeMs = 0;
    pacing.PresentNow(*video, timeMs);
    pacing.PollFound(false);
    pacing.PollWaitNs(*video, std::nullopt, 40 * Ms);  // the poll before the pass
    pacing.PollFound(c.keyFound);
    if (c.screenChanged) ++video->Changes;
    if (c.speakerChanged) pacing.SpeakerChanged();
    if (c.clockRead) pacing.BusyClockRead();
    clock.Ns += 2 * Ms;
    std::optional<int64_t> repeatDueMs;
    if (c.repeatInMs) repeatDueMs = pacing.NowMs() + *c.repeatInMs;
    EXPECT_EQ(pacing.PollWaitNs(*video, repeatDueMs, 40 * Ms), c.expectedNs);
  }
}

TEST_F(PassPacingTest, WithoutTheClocksStepAQuietLoopKeepsItsPace) {
  pacing.PollFound(false);
  pacing.PollWaitNs(*video, std::nullopt);
  pacing.PollFound(false);
  clock.Ns += 2 * Ms;
  EXPECT_EQ(pacing.PollWaitNs(*video, std::nullopt), 3 * Ms) << "a replay's clock is recorded";
}

TEST_F(PassPacingTest, TheWaitEndsWhenARepeatIsDue) {
  const int64_t nowMs = pacing.NowMs();
  EXPECT_EQ(pacing.IdleWaitNs(*video, std::nullopt), PassPacing::LongestWaitNs);
  EXPECT_EQ(pacing.IdleWaitNs(*video, nowMs + 7), 7 * Ms);
  // A repeat overdue is delivered at once; the floor keeps the wait from spinning.
  EXPECT_EQ(pacing.IdleWaitNs(*video, nowMs - 3), PassPacing::ShortestWaitNs);
}

TEST_F(PassPacingTest, TheWaitEndsWhenTheTextBlinks) {
  video->Mode = TextMode;
  video->Blink = true;
  clock.Ns += 100 * Ms;
  pacing.RedrawNeeded();
  uint32_t timeMs = 0;
  ASSERT_TRUE(pacing.PresentNow(*video, timeMs));
  EXPECT_EQ(timeMs, 100u);
  // The phase changes every 16 frames of 70 Hz: the first time after 228.57 ms, then 457.14.
  EXPECT_EQ(pacing.IdleWaitNs(*video, std::nullopt), PassPacing::LongestWaitNs);
  clock.Ns += 100 * Ms;
  EXPECT_EQ(pacing.IdleWaitNs(*video, std::nullopt), 29 * Ms);
}

TEST_F(PassPacingTest, AFrameAtMostOncePerRefreshAndOnlyWhenSomethingChanged) {
  uint32_t timeMs = 0;
  clock.Ns += 100 * Ms;
  EXPECT_FALSE(pacing.PresentNow(*video, timeMs)) << "nothing changed";
  ++video->Changes;
  EXPECT_TRUE(pacing.FrameDue(*video));
  EXPECT_TRUE(pacing.PresentNow(*video, timeMs));
  EXPECT_EQ(timeMs, 100u);
  ++video->Changes;
  clock.Ns += 15 * Ms;
  EXPECT_FALSE(pacing.PresentNow(*video, timeMs)) << "within the refresh";
  EXPECT_EQ(pacing.IdleWaitNs(*video, std::nullopt), 1 * Ms) << "waits for the deferred frame";
  clock.Ns += 1 * Ms;
  EXPECT_TRUE(pacing.PresentNow(*video, timeMs));
  clock.Ns += 100 * Ms;
  pacing.RedrawNeeded();
  EXPECT_TRUE(pacing.PresentNow(*video, timeMs)) << "a window to draw again";
}

// A key found by a poll or read by a wait for one: the frame that shows its answer is not held
// back for the display's refresh, and the frame after it is again.
TEST_F(PassPacingTest, AFrameThatAnswersAKeyIsDrawnAtOnce) {
  const std::function<void(PassPacing&)> keyTaken[] = {
      [](PassPacing& p) { p.PollFound(true); },
      [](PassPacing& p) { p.KeyRead(); },
  };
  for (size_t way = 0; way < std::size(keyTaken); ++way) {
    uint32_t timeMs = 0;
    clock.Ns += 100 * Ms;
    ++video->Changes;
    ASSERT_TRUE(pacing.PresentNow(*video, timeMs)) << way;
    clock.Ns += 3 * Ms;
    pacing.PollFound(false);
    keyTaken[way](pacing);
    ++video->Changes;
    EXPECT_EQ(pacing.IdleWaitNs(*video, std::nullopt), PassPacing::ShortestWaitNs) << way;
    EXPECT_TRUE(pacing.PresentNow(*video, timeMs)) << way << ": 3 ms after the last frame";
    clock.Ns += 3 * Ms;
    ++video->Changes;
    EXPECT_FALSE(pacing.PresentNow(*video, timeMs)) << way << ": no key since the last frame";
    clock.Ns += 13 * Ms;
    EXPECT_TRUE(pacing.PresentNow(*video, timeMs)) << way;
  }
}

TEST_F(PassPacingTest, ClockReadsInARowAreABusyWait) {
  for (int read = 1; read <= PassPacing::BusyClockReads; ++read) {
    ASSERT_FALSE(pacing.BusyClockRead()) << read;
  }
  EXPECT_TRUE(pacing.BusyClockRead());
  pacing.PollWaitNs(*video, std::nullopt);
  EXPECT_FALSE(pacing.BusyClockRead()) << "a poll between the reads";
  for (int read = 1; read <= PassPacing::BusyClockReads; ++read) pacing.BusyClockRead();
  pacing.KeyRead();
  EXPECT_FALSE(pacing.BusyClockRead()) << "a read of a key between the reads";
}

TEST_F(PassPacingTest, EventsAreFetchedAtMostEveryTwoMilliseconds) {
  EXPECT_TRUE(pacing.PumpDue());
  EXPECT_FALSE(pacing.PumpDue());
  clock.Ns += 2 * Ms - 1;
  EXPECT_FALSE(pacing.PumpDue());
  clock.Ns += 1;
  EXPECT_TRUE(pacing.PumpDue());
  clock.Ns += 1 * Ms;
  pacing.Pumped();
  clock.Ns += 1 * Ms;
  EXPECT_FALSE(pacing.PumpDue()) << "a wait for events fetched them";
  clock.Ns += 1 * Ms;
  EXPECT_TRUE(pacing.PumpDue());
}

}  // namespace
