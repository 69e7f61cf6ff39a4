// The real SDL host in a network match, on SDL's dummy video driver: its waits end when the
// network's descriptor (a pipe here) is readable, a follower's typed keys go to its FollowerInput
// as the PC's buffer would give them while the match, not the recording, keeps the pace, and the
// title shows the match's state. The keys are made up as a desktop would send them.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/sdl_test_events.h"
#include "hosts/sdl/title_texts.h"
#include "pc/host.h"
#include "pc/video/video.h"
#include "replay/replay_stage.h"
#include "support/recorded_input.h"

namespace {

using Clock = std::chrono::steady_clock;

// A key that ends the program (Esc in a replay) ends it with status 0, which the test runner would
// take for a pass: while a test of this file runs, the program's end is its failure.
bool programMustGoOn = false;
bool endGuarded = false;

void FailIfTheProgramEnds() {
  if (!programMustGoOn) return;
  std::fputs("the program ended in the middle of the test\n", stderr);
  std::_Exit(1);
}

int64_t MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

class Pipe {
 public:
  Pipe() { EXPECT_EQ(pipe(fds_), 0); }
  ~Pipe() {
    close(fds_[0]);
    close(fds_[1]);
  }
  int ReadEnd() const { return fds_[0]; }
  void Write() const { EXPECT_EQ(write(fds_[1], "m", 1), 1); }

 private:
  int fds_[2] = {-1, -1};
};

class SdlHostMatch : public testing::Test {
 protected:
  void SetUp() override {
    if (!endGuarded) std::atexit(FailIfTheProgramEnds);
    endGuarded = true;
    programMustGoOn = true;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Settings settings;
    settings.Render = RenderPath::Software;  // no GPU probe
    settings.Scale = 1;
    host_ = MakeSdlHost(settings);
    stage_ = host_->Stage();
    ASSERT_NE(stage_, nullptr);
  }

  void TearDown() override {
    if (later_.joinable()) later_.join();
    host_.reset();
    SetVideoMode(TextMode);
    programMustGoOn = false;
  }

  // The game's polling loop on a still screen, long enough for the host to wait its longest
  // between polls.
  void PollUntilQuiet() {
    SetVideoMode(GraphicsMode);
    for (int i = 0; i < 5; ++i) ASSERT_FALSE(host_->KeyWaiting());
  }

  int64_t MsOfOnePoll() {
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(host_->KeyWaiting());
    return MsSince(start);
  }

  void WriteLater(const Pipe& pipe, int ms) {
    later_ = std::thread([&pipe, ms] {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      pipe.Write();
    });
  }

  // A follower whose window has opened, as the first entries of the match open it.
  void Follow(FollowerInput* input) {
    stage_->BeginFollowing(input);
    SetVideoMode(GraphicsMode);
    stage_->Reached(Call::KeyPoll, false, 0);
    ASSERT_NE(HostWindow(), nullptr);
  }

  // A press and a release, with the text a desktop sends for a character key.
  static void Press(SDL_Scancode scancode, SDL_Keycode sym, const char* text = nullptr) {
    PushKey(SDL_KEYDOWN, scancode, sym);
    if (text != nullptr) {
      SDL_Event event{};
      event.type = SDL_TEXTINPUT;
      event.text.windowID = SDL_GetWindowID(HostWindow());
      SDL_strlcpy(event.text.text, text, sizeof event.text.text);
      EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    PushKey(SDL_KEYUP, scancode, sym);
  }

  std::unique_ptr<Host> host_;
  ReplayStage* stage_ = nullptr;
  std::thread later_;
};

// The quiet loop waits 100 ms between its polls for want of anything to do; the network's
// message ends that wait when it comes, and only while the host is told to wake on it.
TEST_F(SdlHostMatch, TheNetworksDescriptorEndsAWaitForEventsAtOnce) {
  Pipe pipe;
  PollUntilQuiet();
  EXPECT_GE(MsOfOnePoll(), 80) << "without a descriptor the quiet loop waits its longest";

  host_->AlsoWakeOn(pipe.ReadEnd());
  EXPECT_GE(MsOfOnePoll(), 80) << "nothing has come yet";
  WriteLater(pipe, 10);
  EXPECT_LT(MsOfOnePoll(), 60) << "the message came 10 ms into the wait";
  later_.join();
  EXPECT_LT(MsOfOnePoll(), 30) << "a message that nobody took yet ends the next wait too";

  host_->AlsoWakeOn(-1);
  EXPECT_GE(MsOfOnePoll(), 80) << "taken back, it wakes nothing";
}

// Before the window opens (a follower whose match is still in text mode) the wait for more of the
// stream is a sleep, and the message ends that as well.
TEST_F(SdlHostMatch, TheNetworksDescriptorEndsAFollowersSleepBeforeTheWindowOpens) {
  Pipe pipe;
  stage_->BeginFollowing(nullptr);
  host_->AlsoWakeOn(pipe.ReadEnd());
  Clock::time_point start = Clock::now();
  stage_->WaitForMore(300'000'000);
  EXPECT_GE(MsSince(start), 250) << "nothing came";
  WriteLater(pipe, 10);
  start = Clock::now();
  stage_->WaitForMore(2'000'000'000);
  EXPECT_LT(MsSince(start), 200);
  EXPECT_EQ(HostWindow(), nullptr) << "waiting opened no window";
}

// What the follower types is handled as the game's keyboard would handle it: characters, extended
// keys as 0 and the scan code, the keys that control a replay (Esc ends one) as plain keys, and
// the Pause key, which would hold only this window, as nothing.
TEST_F(SdlHostMatch, AFollowersTypedKeysGoToItsInputAsTheBufferWouldGiveThem) {
  const struct {
    const char* Name;
    std::vector<std::function<void()>> Typed;
    std::vector<uint8_t> Sent;
  } cases[] = {
      {"a letter", {[] { Press(SDL_SCANCODE_A, 'a', "a"); }}, {'a'}},
      {"the left arrow", {[] { Press(SDL_SCANCODE_LEFT, SDLK_LEFT); }}, {0, 75}},
      {"F1", {[] { Press(SDL_SCANCODE_F1, SDLK_F1); }}, {0, 59}},
      {"Enter", {[] { Press(SDL_SCANCODE_RETURN, SDLK_RETURN); }}, {13}},
      {"Esc, which ends a replay", {[] { Press(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE); }}, {27}},
      {"Space, which pauses a replay", {[] { Press(SDL_SCANCODE_SPACE, ' ', " "); }}, {' '}},
      {"Pause, then a letter",
       {[] { Press(SDL_SCANCODE_PAUSE, SDLK_PAUSE); }, [] { Press(SDL_SCANCODE_X, 'x', "x"); }},
       {'x'}},
      {"three in a row",
       {[] { Press(SDL_SCANCODE_B, 'b', "b"); }, [] { Press(SDL_SCANCODE_DOWN, SDLK_DOWN); },
        [] { Press(SDL_SCANCODE_C, 'c', "c"); }},
       {'b', 0, 80, 'c'}},
  };
  RecordedInput input;
  Follow(&input);
  for (const auto& c : cases) {
    input.Keys.clear();
    for (const auto& type : c.Typed) type();
    stage_->WaitForMore(5'000'000);
    EXPECT_EQ(input.Keys, c.Sent) << c.Name;
  }
  EXPECT_EQ(std::string(SDL_GetWindowTitle(HostWindow())).find(ReplayName), std::string::npos)
      << "a match followed is no replay that the keys control";
}

// A key held repeats at the PC's pace, as in a game of the follower's own, and stops with its
// release.
TEST_F(SdlHostMatch, AKeyHeldByAFollowerRepeatsAsTheKeyboardWould) {
  RecordedInput input;
  Follow(&input);
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_RIGHT, SDLK_RIGHT);
  const Clock::time_point start = Clock::now();
  while (MsSince(start) < 800) stage_->WaitForMore(10'000'000);
  PushKey(SDL_KEYUP, SDL_SCANCODE_RIGHT, SDLK_RIGHT);
  stage_->WaitForMore(10'000'000);
  const size_t held = input.Keys.size();
  ASSERT_GE(held, 6u) << "the press and at least two repeats";
  for (size_t i = 0; i < held; i += 2) {
    EXPECT_EQ(input.Keys[i], 0) << i;
    EXPECT_EQ(input.Keys[i + 1], 77) << i;
  }
  const Clock::time_point released = Clock::now();
  while (MsSince(released) < 300) stage_->WaitForMore(10'000'000);
  EXPECT_EQ(input.Keys.size(), held) << "released, it repeats no more";
}

// The entries come at the match's pace: a follower that reaches the recorded time of ten minutes
// in does not wait for it, where a replay keeps the recorded pace.
TEST_F(SdlHostMatch, AFollowerNeverWaitsForTheRecordedTime) {
  RecordedInput input;
  Follow(&input);
  const Clock::time_point start = Clock::now();
  for (int64_t ms = 0; ms <= 600'000; ms += 1000) {
    stage_->Reached(Call::KeyPoll, false, ms);
    stage_->Reached(Call::Clock, false, ms + 500);
  }
  EXPECT_LT(MsSince(start), 1000);
}

// A follower behind the match (a watcher who came late) catches up: the bell, which holds the
// game's call for a quarter of a second, is skipped until the stream has once run dry.
TEST_F(SdlHostMatch, AFollowerBehindTheMatchSkipsTheBellUntilItIsUpWithIt) {
  Follow(nullptr);
  const auto msOfBell = [this] {
    const Clock::time_point start = Clock::now();
    host_->Bell();
    return MsSince(start);
  };
  EXPECT_GE(msOfBell(), 200) << "up with the match from its start";
  stage_->Reached(Call::Clock, false, 120'000);
  EXPECT_LT(msOfBell(), 50) << "two minutes of the match gone through without a wait";
  stage_->WaitForMore(1'000'000);
  EXPECT_GE(msOfBell(), 200) << "the stream ran dry: up with the match again";
}

TEST_F(SdlHostMatch, AReplayKeepsTheRecordedPaceWhereAFollowerDoesNot) {
  stage_->BeginReplay();
  SetVideoMode(GraphicsMode);
  const Clock::time_point start = Clock::now();
  stage_->Reached(Call::KeyPoll, false, 300);
  EXPECT_GE(MsSince(start), 250);
}

// A watcher's keys go nowhere and control nothing: Esc, which ends a replay, leaves it running.
TEST_F(SdlHostMatch, AWatchersKeysDoNothing) {
  Follow(nullptr);
  for (int i = 0; i < 20; ++i) Press(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
  Press(SDL_SCANCODE_SPACE, ' ', " ");
  stage_->WaitForMore(5'000'000);
  stage_->Reached(Call::KeyPoll, false, 10);
  EXPECT_NE(HostWindow(), nullptr) << "the window is still open";
}

// The match's state stands in the title beside the others, written in ASCII, from before the
// window opens on; the boss screen's title names neither the game nor the match.
TEST_F(SdlHostMatch, TheTitleShowsTheMatchesState) {
  host_->ShowMatchStatus("Raum 7K2QX-M9P3T \xC2\xB7 Gast 23 ms");
  PollUntilQuiet();
  const auto title = [] { return std::string(SDL_GetWindowTitle(HostWindow())); };
  EXPECT_EQ(title(), std::string("DUVO - Raum 7K2QX-M9P3T - Gast 23 ms - ") + WindowKeysHelp);
  host_->ShowMatchStatus("Raum 7K2QX-M9P3T \xC2\xB7 Verbindung unterbrochen");
  host_->KeyWaiting();
  EXPECT_EQ(title(),
            std::string("DUVO - Raum 7K2QX-M9P3T - Verbindung unterbrochen - ") + WindowKeysHelp);
  host_->BossScreenShown(true);
  EXPECT_EQ(title(), BossScreenTitle);
  host_->BossScreenShown(false);
  host_->ShowMatchStatus("");
  host_->KeyWaiting();
  EXPECT_EQ(title(), std::string("DUVO - ") + WindowKeysHelp);
}

}  // namespace
