#include "hosts/web/web_host.h"

#include <emscripten/emscripten.h>
#include <emscripten/heap.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "hosts/realtime/event_keyboard.h"
#include "hosts/realtime/local_clock.h"
#include "hosts/realtime/pass_pacing.h"
#include "hosts/realtime/steady_clock.h"
#include "hosts/web/web_browser.h"
#include "hosts/web/web_high_score_file.h"
#include "hosts/web/web_key_mapping.h"
#include "hosts/web/web_pads.h"
#include "hosts/web/web_speaker.h"
#include "pc/dos/console_echo.h"
#include "pc/keyboard/pause_hold.h"
#include "pc/speaker/bell.h"
#include "pc/speaker/square_wave.h"
#include "pc/video/cp437.h"
#include "pc/video/present.h"
#include "pc/video/video.h"
#include "replay/replay_stage.h"

namespace {

constexpr int64_t NsPerMs = PassPacing::NsPerMs;
// The game may compute for a while between its polls; the page's events and frames must still
// get their turn this often.
constexpr int64_t LongestRunNs = 16 * NsPerMs;
// The browser tells no pad's presses: while a pad is there, the page looks at it every frame.
constexpr int64_t PadLookNs = 1000000000 / 60;
constexpr int64_t MaxFreeMemory = 2147483647;

class WebHost : public Host, private PauseHost, private ReplayStage {
 public:
  explicit WebHost(const Settings& settings) : settings_(settings), pacing_(clock_) {
    pacing_.SetFrameIntervalNs(1000000000 / 60);
    duvo_web_start();
    duvo_web_storage_start();
    lastTurnNs_ = clock_.NowNs();
  }

  bool KeyWaiting() override {
    const int64_t wait = pacing_.PollWaitNs(Video, NextRepeatMs(),
                                            localClock_.NsUntilNextStep(!settings_.FineClock));
    if (wait > 0) {
      WaitForEvents(wait);
    } else if (clock_.NowNs() - lastTurnNs_ >= LongestRunNs) {
      WaitForEvents(0);
    }
    Service();
    HoldWhilePaused(keyboard_.Keys(), *this);
    const bool waiting = keyboard_.Keys().Waiting();
    pacing_.PollFound(waiting);
    return waiting;
  }

  uint8_t ReadKey() override {
    pacing_.KeyRead();
    for (;;) {
      Service();
      HoldWhilePaused(keyboard_.Keys(), *this);
      if (keyboard_.Keys().Waiting()) return keyboard_.Keys().Read();
      WaitForEvents(pacing_.IdleWaitNs(Video, NextRepeatMs()));
    }
  }

  bool BothShiftsHeld() override {
    Service();
    return (leftShift_ && rightShift_) || pads_.BothShiftsHeld();
  }

  void SetPadTargets(const PadTargets& targets) override { pads_.SetTargets(targets); }

  bool InsertToggle() override { return keyboard_.Keys().InsertOn(); }

  TimeOfDay GetTimeOfDay() override {
    if (pacing_.BusyClockRead()) {
      // A busy wait on the clock reads the same until its next step: the page has its turn until
      // then, or until a frame or a repeat is due.
      Service();
      WaitForEvents(std::min(localClock_.NsUntilNextStep(!settings_.FineClock),
                             pacing_.IdleWaitNs(Video, NextRepeatMs())));
    }
    return localClock_.TimeOfDayNow(!settings_.FineClock);
  }

  Date GetDate() override { return localClock_.Today(); }

  // A new request of the speaker is a change of the pass, as a change of the screen is: while the
  // game plays a chirp its loop keeps its pace.
  void ToneOn(int hz) override {
    speaker_.Change(hz);
    if (hz != toneHz_) pacing_.SpeakerChanged();
    toneHz_ = hz;
  }
  void ToneOff() override {
    speaker_.Change(0);
    if (toneHz_ != 0) pacing_.SpeakerChanged();
    toneHz_ = 0;
  }

  void Bell() override {
    speaker_.Change(BellHz);
    pacing_.SpeakerChanged();
    const int64_t end = clock_.NowNs() + BellMs * NsPerMs;
    for (int64_t now = clock_.NowNs(); now < end; now = clock_.NowNs()) {
      Service();
      WaitForEvents(std::min<int64_t>(end - now, 10 * NsPerMs));
    }
    speaker_.Change(0);
  }

  int64_t FreeMemory() override {
    const auto room = static_cast<int64_t>(emscripten_get_heap_max() - emscripten_get_heap_size());
    return std::clamp<int64_t>(room, 0, MaxFreeMemory);
  }

  // The page's storage has no links: a name is the file's own.
  std::string ResolveHighScoreFile(const std::string& name) override { return name; }
  HighScoreFileRead ReadHighScoreFile(const std::string& path) override {
    return WebReadHighScoreFile(path);
  }
  std::unique_ptr<HighScoreFileLock> LockHighScoreFile(const std::string& path) override {
    return WebLockHighScoreFile(path);
  }
  // The browser has the new table once this returns without a failure: nothing is left to copy
  // when the game says that its files changed.
  std::optional<SaveFailure> ReplaceHighScoreFile(const Replacement& replacement) override {
    return WebReplaceHighScoreFile(replacement);
  }

  void Notice(const std::string& text) override {
    duvo_web_notice(text.data(), static_cast<int>(text.size()));
  }
  void BossScreenShown(bool shown) override { duvo_web_boss_screen(shown ? 1 : 0); }
  void ShowMatchStatus(const std::string& status) override {
    duvo_web_match_status(status.data(), static_cast<int>(status.size()));
  }

  // A match's recorder notes the page's times; a match followed is replayed here.
  ReplayStage* Stage() override { return this; }

  // The page keeps showing the last screen (the farewell) after the program has ended.
  void Shutdown() override {
    if (shutDown_) return;
    shutDown_ = true;
    speaker_.Change(0);
    Present(static_cast<uint32_t>(pacing_.NowMs()), true);
  }

 private:
  // The keyboard holds the program: the page gets its turn, and the screen is kept drawn.
  void WaitWhilePaused() override {
    Service();
    if (keyboard_.Keys().Paused()) WaitForEvents(pacing_.IdleWaitNs(Video, std::nullopt));
  }
  void ShowPaused(bool paused) override { duvo_web_paused(paused ? 1 : 0); }
  void SilenceSpeaker(bool silent) override { speaker_.Change(silent ? 0 : toneHz_); }

  int64_t RunMs() override { return pacing_.NowMs(); }
  int TickMs() const override { return 0; }
  // About two clock ticks of the PC, as in the window.
  int64_t QuietDriftMs() const override { return 100; }

  // The page replays only a match that it follows: its entries come as the owner's game goes.
  void BeginReplay() override { following_ = true; }
  void BeginFollowing(FollowerInput* input) override {
    following_ = true;
    input_ = input;
  }

  // The owner's game keeps the pace: a call is shown as it comes, and the page has its turn at
  // least every LongestRunNs while entries come faster (a watcher who came late catches up).
  void Reached(Call call, bool keyFound, int64_t runMs) override {
    (void)runMs;
    if (call == Call::KeyPoll) pacing_.PollFound(keyFound);
    if (call == Call::KeyRead) pacing_.KeyRead();
    if (clock_.NowNs() - lastTurnNs_ >= LongestRunNs) WaitForEvents(0);
    Service();
  }

  void WaitForMore(int64_t ns) override {
    Service();
    WaitForEvents(std::min(ns, pacing_.IdleWaitNs(Video, NextRepeatMs())));
    Service();
  }

  // What the follower typed goes to the owner, key by key as the PC's buffer holds them; a
  // watcher's keys go nowhere.
  void PassOnFollowerKeys() {
    PcKeyboard& keys = keyboard_.Keys();
    // The follower's Pause would hold only its own page: the owner's game goes on.
    if (keys.Paused()) keys.EndPause();
    while (keys.Waiting()) {
      const uint8_t byte = keys.Read();
      if (input_ != nullptr) input_->Key(byte);
    }
    const bool both = (leftShift_ && rightShift_) || pads_.BothShiftsHeld();
    if (input_ != nullptr && both != shiftsPassed_) input_->Shifts(both);
    shiftsPassed_ = both;
  }

  // Key events, typematic repeats and a frame if one is due. A hidden page draws nothing: its
  // frame is drawn when it is shown again.
  void Service() {
    TakeEvents();
    keyboard_.Repeat(pacing_.NowMs());
    pads_.Service(pacing_.NowMs(), keyboard_.Keys());
    if (following_) PassOnFollowerKeys();
    if (duvo_web_hidden() != 0) return;
    uint32_t timeMs = 0;
    if (pacing_.PresentNow(Video, timeMs)) Present(timeMs, false);
  }

  void Present(uint32_t timeMs, bool atOnce) {
    const FrameSize size = PresentScreen(Video, frame_, PixelLayout{}, timeMs);
    duvo_web_present(frame_, size.Width, size.Height, atOnce ? 1 : 0);
  }

  // The keyboard's repeat or a pad's, whichever comes first.
  std::optional<int64_t> NextRepeatMs() const {
    const std::optional<int64_t> key = keyboard_.NextRepeatMs();
    const std::optional<int64_t> pad = pads_.NextRepeatMs();
    if (key && pad) return std::min(*key, *pad);
    return key ? key : pad;
  }

  void WaitForEvents(int64_t timeoutNs) {
    if (pads_.Polled()) timeoutNs = std::min(timeoutNs, PadLookNs);
    const int wasHidden = duvo_web_hidden();
    duvo_web_wait(static_cast<int>((timeoutNs + NsPerMs - 1) / NsPerMs));
    lastTurnNs_ = clock_.NowNs();
    pacing_.Pumped();
    // The page came back into view: its canvas wants the current screen.
    if (wasHidden != 0 && duvo_web_hidden() == 0) pacing_.RedrawNeeded();
  }

  void TakeEvents() {
    char code[32];
    char key[32];
    int flags = 0;
    for (;;) {
      const int type = duvo_web_next_event(code, sizeof code, key, sizeof key, &flags);
      if (type == 0) return;
      if (type == 3 || type == 4) {
        leftShift_ = rightShift_ = false;
        keyboard_.FocusLost();
        pads_.FocusLost();
        // Nobody plays at a hidden page: the game waits for them.
        // A match goes on without the follower: the owner's game is not held.
        if (type == 4 && settings_.FocusPause && !following_) keyboard_.PauseWhileAway();
        continue;
      }
      if (type == 5) {
        // Text with no key press of its own, taken as the window takes its text events.
        keyboard_.Text(key);
        continue;
      }
      WebKeyEvent event;
      event.Code = code;
      event.Key = key;
      event.Shift = (flags & WebShift) != 0;
      event.Ctrl = (flags & WebCtrl) != 0;
      event.Alt = (flags & WebAlt) != 0;
      event.AltGraph = (flags & WebAltGraph) != 0;
      event.Meta = (flags & WebMeta) != 0;
      const bool down = type == 1;
      if (event.Code == "ShiftLeft") leftShift_ = down;
      if (event.Code == "ShiftRight") rightShift_ = down;
      if (!down) {
        keyboard_.KeyUp(KeyIdOf(event));
      } else if ((flags & WebRepeat) != 0) {
        // The PC's typematic repeats the key at its own pace instead.
        keyboard_.EventRepeat();
        keyboard_.Text("");
      } else {
        keyboard_.KeyDown(StrokeOf(event), KeyIdOf(event), pacing_.NowMs());
        keyboard_.Text(TextOf(event).c_str());
      }
    }
  }

  // One number per physical key, to match a key's release with its press.
  static int64_t KeyIdOf(const WebKeyEvent& event) {
    const std::string& name = event.Code.empty() ? event.Key : event.Code;
    return static_cast<int64_t>(std::hash<std::string_view>{}(name)&0x7FFFFFFF);
  }

  Settings settings_;
  SteadyClock clock_;
  PassPacing pacing_;
  EventKeyboard keyboard_;
  WebPads pads_;
  WebSpeaker speaker_;
  LocalClock localClock_;
  uint32_t frame_[MaxFrameWidth * MaxFrameHeight] = {};
  int64_t lastTurnNs_ = 0;
  bool leftShift_ = false;
  bool rightShift_ = false;
  bool shutDown_ = false;
  bool following_ = false;  // a match's live replay answers the game
  FollowerInput* input_ = nullptr;
  bool shiftsPassed_ = false;
  int toneHz_ = 0;  // what the game last set the speaker to, 0 for silence
};

}  // namespace

// The text cells of the screen as 25 lines of Unicode, whatever mode is shown: what a test reads
// of the high-score table.
extern "C" EMSCRIPTEN_KEEPALIVE const char* duvo_web_screen_text() {
  static std::string text;
  text.clear();
  for (int row = 0; row < TextRows; ++row) {
    for (int column = 0; column < TextColumns; ++column) {
      const uint8_t ch = Video.Text[(row * TextColumns + column) * 2];
      AppendUtf8(text, (ch == 0 || ch == 255) ? U' ' : Cp437ToUnicode(ch));
    }
    text += '\n';
  }
  return text.c_str();
}

std::unique_ptr<Host> MakeWebHost(const Settings& settings) {
  SetEchoSink(
      [](std::string_view text) { duvo_web_echo(text.data(), static_cast<int>(text.size())); },
      false);
  return std::make_unique<WebHost>(settings);
}
