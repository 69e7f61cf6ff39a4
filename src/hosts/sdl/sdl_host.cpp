#include "hosts/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>

#include "hosts/common/disk_high_score_file.h"
#include "hosts/realtime/event_keyboard.h"
#include "hosts/realtime/local_clock.h"
#include "hosts/realtime/pass_pacing.h"
#include "hosts/realtime/steady_clock.h"
#include "hosts/sdl/follower_keys.h"
#include "hosts/sdl/mem_available.h"
#include "hosts/sdl/pads/sdl_pads.h"
#include "hosts/sdl/replay_status.h"
#include "hosts/sdl/sdl_key_mapping.h"
#include "hosts/sdl/sdl_speaker.h"
#include "hosts/sdl/sdl_window.h"
#include "hosts/sdl/title_texts.h"
#include "pc/dos/program.h"
#include "pc/host.h"
#include "pc/keyboard/pad_targets.h"
#include "pc/keyboard/pause_hold.h"
#include "pc/speaker/bell.h"
#include "pc/video/video.h"
#include "replay/replay_pace.h"
#include "replay/replay_stage.h"

namespace {

constexpr int64_t NsPerMs = PassPacing::NsPerMs;
// Eleven steps from silence to full.
constexpr int VolumeStep = 10;
// A follower that has gone through this much of the match's time without once waiting for its
// stream is behind (a watcher who came late) and catches up: frames at the display's pace only,
// no sound. Live, the owner's stream comes at least ten times a second and runs dry in between.
constexpr int64_t CatchingUpAfterMs = 1000;

class SdlHost : public DiskHost, private SdlEventHandler, private ReplayStage, private PauseHost {
 public:
  explicit SdlHost(const Settings& settings)
      : settings_(settings),
        pacing_(clock_),
        window_(*this),
        speaker_(settings.Volume),
        replayPace_(clock_.NowNs()) {
    window_.SetTitlePlayers(ComputerPlayersText(settings.Computer, settings.Strength));
  }

  ~SdlHost() override { Shutdown(); }

  bool KeyWaiting() override {
    Start();
    const int64_t wait = pacing_.PollWaitNs(Video, NextRepeatMs(),
                                            localClock_.NsUntilNextStep(!settings_.FineClock));
    if (wait > 0) WaitForEventsOrWake(wait);
    Service();
    HoldWhilePaused(keyboard_.Keys(), *this);
    const bool waiting = keyboard_.Keys().Waiting();
    pacing_.PollFound(waiting);
    return waiting;
  }

  uint8_t ReadKey() override {
    Start();
    pacing_.KeyRead();
    for (;;) {
      Service();
      HoldWhilePaused(keyboard_.Keys(), *this);
      if (keyboard_.Keys().Waiting()) return keyboard_.Keys().Read();
      WaitForEvents(pacing_.IdleWaitNs(Video, NextRepeatMs()));
    }
  }

  bool BothShiftsHeld() override {
    if (!started_) {
      if (!IsGraphicsMode()) return false;
      Start();
    }
    Service();
    // Straight from the key state: the modifier state can go stale while both are held.
    return BothShiftKeysDown(SDL_GetKeyboardState(nullptr)) || pads_.BothShiftsHeld();
  }

  bool InsertToggle() override {
    StartInGraphics();
    return keyboard_.Keys().InsertOn();
  }

  TimeOfDay GetTimeOfDay() override {
    StartInGraphics();
    if (pacing_.BusyClockRead()) IdleAMoment();
    return localClock_.TimeOfDayNow(!settings_.FineClock);
  }

  Date GetDate() override {
    StartInGraphics();
    return localClock_.Today();
  }

  void ToneOn(int hz) override {
    StartInGraphics();
    speaker_.Open();
    speaker_.Change(CatchingUp() ? 0 : hz);
    if (hz != toneHz_) pacing_.SpeakerChanged();
    toneHz_ = hz;
  }

  void ToneOff() override {
    StartInGraphics();
    speaker_.Change(0);
    if (toneHz_ != 0) pacing_.SpeakerChanged();
    toneHz_ = 0;
  }

  void Bell() override {
    StartInGraphics();
    // A follower catching up would lose the match's time to it.
    if (CatchingUp()) return;
    speaker_.Open();
    speaker_.Change(BellHz);
    pacing_.SpeakerChanged();
    const int64_t end = clock_.NowNs() + BellMs * NsPerMs;
    for (int64_t now = clock_.NowNs(); now < end; now = clock_.NowNs()) {
      const int64_t leftMs = (end - now + NsPerMs - 1) / NsPerMs;
      if (started_) {
        Service();
        WaitForEvents(std::min<int64_t>(leftMs, 10) * NsPerMs);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(leftMs));
      }
    }
    speaker_.Change(0);
  }

  void SetPadTargets(const PadTargets& targets) override { pads_.SetTargets(targets); }

  // Started from the desktop's menu, the player sees no standard error: the title says it too.
  void Notice(const std::string& text) override { window_.ShowNotice(text); }
  void BossScreenShown(bool shown) override { window_.ShowBossScreen(shown); }
  void AlsoWakeOn(int fd) override { window_.AlsoWakeOn(fd); }
  void ShowMatchStatus(const std::string& status) override { window_.SetTitleMatch(status); }

  int64_t FreeMemory() override {
    StartInGraphics();
    return MemAvailable();
  }

  ReplayStage* Stage() override { return this; }

  void Shutdown() override {
    speaker_.Close();
    window_.Close();
    if ((started_ || speaker_.Tried()) && !quit_) SDL_Quit();
    quit_ = true;
  }

 private:
  int64_t RunMs() override { return pacing_.NowMs(); }
  int TickMs() const override { return 0; }
  // About two clock ticks of the PC: a replay's pace is kept to this between the clock reads.
  int64_t QuietDriftMs() const override { return 100; }

  void BeginReplay() override {
    replaying_ = true;
    replayPace_ = ReplayPace(clock_.NowNs());
  }

  // The keyboard stays the game's own, as far as the buffer: what it would give goes to input.
  void BeginFollowing(FollowerInput* input) override { followerKeys_.emplace(input); }

  // The call as the host would have made it, less the keyboard, then a wait until the recorded
  // time has come at the replay's pace.
  void Reached(Call call, bool keyFound, int64_t runMs) override {
    if (call == Call::KeyPoll || call == Call::KeyRead) {
      Start();
    } else {
      StartInGraphics();
    }
    if (followerKeys_) return ReachedFollowing(call, keyFound, runMs);
    if (call == Call::KeyPoll) {
      // Fast replays skip the pace of the polling loop; the recorded times still hold them.
      const int64_t wait = pacing_.PollWaitNs(Video, std::nullopt);
      if (wait > 0 && !replayPace_.FasterThanRecorded()) WaitForEvents(wait);
      pacing_.PollFound(keyFound);
    }
    if (call == Call::KeyRead) pacing_.KeyRead();
    if (started_) Service();
    WaitForReplayTime(runMs);
  }

  // The match keeps the pace: each call is shown as it comes, a key's answer at once while the
  // follower is up with the match.
  void ReachedFollowing(Call call, bool keyFound, int64_t runMs) {
    followedMs_ = runMs;
    if (!CatchingUp()) {
      if (call == Call::KeyPoll) pacing_.PollFound(keyFound);
      if (call == Call::KeyRead) pacing_.KeyRead();
    }
    if (started_) Service();
  }

  // The stream has run dry: the follower is up with the match, and sounds what it sounds now.
  void WaitForMore(int64_t ns) override {
    if (CatchingUp()) speaker_.Change(toneHz_);
    waitedAtMs_ = followedMs_;
    if (!started_) return window_.SleepUntilWoken(ns);
    Service();
    WaitForEventsOrWake(std::min(ns, pacing_.IdleWaitNs(Video, NextRepeatMs())));
    Service();
  }

  bool CatchingUp() const { return followerKeys_ && followedMs_ - waitedAtMs_ > CatchingUpAfterMs; }

  void WaitForReplayTime(int64_t runMs) {
    for (;;) {
      const std::optional<int64_t> wait = replayPace_.NsUntil(runMs, clock_.NowNs());
      if (wait && *wait <= 0) return;
      const int64_t ns =
          std::min(wait.value_or(PassPacing::LongestWaitNs), PassPacing::LongestWaitNs);
      if (started_) {
        WaitForEvents(ns);
        Service();
      } else {
        std::this_thread::sleep_for(std::chrono::nanoseconds(ns));
      }
    }
  }

  // The keyboard holds the program: the window is kept alive and drawn, and waits for its events.
  void WaitWhilePaused() override {
    Service();
    if (keyboard_.Keys().Paused()) WaitForEvents(pacing_.IdleWaitNs(Video, std::nullopt));
  }

  void ShowPaused(bool paused) override {
    // A direction held on a pad would end the pause with its next repeat.
    if (paused) pads_.FocusLost();
    window_.SetTitleStatus(paused ? PauseShown : "");
  }

  void SilenceSpeaker(bool silent) override { speaker_.Change(silent ? 0 : toneHz_); }

  void ShowReplayState() {
    window_.SetTitleStatus(ReplayStatus(replayPace_.Paused(), replayPace_.PaceText()));
  }

  void HandleReplayKey(const SDL_Keysym& key) {
    const int64_t now = clock_.NowNs();
    switch (ReplayControlOf(key)) {
      case ReplayControl::Pause:
        replayPace_.TogglePause(now);
        break;
      case ReplayControl::Faster:
        replayPace_.Faster(now);
        break;
      case ReplayControl::Slower:
        replayPace_.Slower(now);
        break;
      case ReplayControl::End:
        EndProgram(ExitStatus::Ok);
      case ReplayControl::None:
        return;
    }
    ShowReplayState();
  }

  void StartInGraphics() {
    if (!started_ && IsGraphicsMode()) Start();
  }

  // The window opens when the program first needs the screen.
  void Start() {
    if (started_) return;
    started_ = true;
    std::string error;
    if (!window_.Open(settings_, error)) Fail(error);
    pacing_.SetFrameIntervalNs(window_.FrameIntervalNs());
    speaker_.Open();
    pacing_.RedrawNeeded();
    if (replaying_) ShowReplayState();
  }

  [[noreturn]] static void Fail(const std::string& reason) {
    std::fprintf(stderr, "duvo: no window (%s); DUVO_BACKEND=headless runs without a display\n",
                 reason.c_str());
    EndProgram(ExitStatus::NoDisplay);
  }

  // A busy wait on the clock: let a millisecond pass and keep the window alive meanwhile.
  // The program waits on the clock alone: its reading cannot change before the clock's next step,
  // so the window sleeps until then, or until something else is due or an event comes.
  void IdleAMoment() {
    if (started_) {
      Service();
      WaitForEventsOrWake(std::min(localClock_.NsUntilNextStep(!settings_.FineClock),
                                   pacing_.IdleWaitNs(Video, NextRepeatMs())));
    } else {
      window_.SleepUntilWoken(NsPerMs);
    }
  }

  // Events, typematic repeats and a frame if one is due.
  void Service() {
    if (pacing_.PumpDue()) window_.FetchEvents();
    pads_.Service(pacing_.NowMs(), keyboard_.Keys());
    window_.TakeEvents();
    speaker_.Rest(clock_.NowNs());
    keyboard_.Repeat(pacing_.NowMs());
    if (followerKeys_) PassOnFollowerKeys();
    uint32_t timeMs = 0;
    if (pacing_.PresentNow(Video, timeMs)) window_.Present(Video, timeMs);
  }

  // The keyboard's repeat or a pad's, whichever comes first.
  std::optional<int64_t> NextRepeatMs() const {
    const std::optional<int64_t> key = keyboard_.NextRepeatMs();
    const std::optional<int64_t> pad = pads_.NextRepeatMs();
    if (key && pad) return std::min(*key, *pad);
    return key ? key : pad;
  }

  void WaitForEvents(int64_t timeoutNs) {
    window_.WaitForEvents(timeoutNs);
    pacing_.Pumped();
  }

  // A wait after which the host goes back to its caller, who takes what the network brought.
  void WaitForEventsOrWake(int64_t timeoutNs) {
    window_.WaitForEvents(timeoutNs, true);
    pacing_.Pumped();
  }

  // After every event, so that a key the buffer holds is on its way before the next one comes.
  void PassOnFollowerKeys() {
    const bool both = BothShiftKeysDown(SDL_GetKeyboardState(nullptr)) || pads_.BothShiftsHeld();
    followerKeys_->PassOn(keyboard_.Keys(), both);
  }

  void Handle(const SDL_Event& event) override {
    HandleEvent(event);
    if (followerKeys_) PassOnFollowerKeys();
  }

  void HandleEvent(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        EndProgram(ExitStatus::Ok);
      case SDL_WINDOWEVENT:
        HandleWindow(event.window);
        break;
      case SDL_KEYDOWN:
        HandleKeyDown(event.key);
        break;
      case SDL_KEYUP:
        if (!replaying_) keyboard_.KeyUp(KeyIdOf(event.key.keysym));
        break;
      case SDL_TEXTINPUT:
        if (!replaying_) keyboard_.Text(event.text.text);
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        window_.ResetTextures();
        pacing_.RedrawNeeded();
        break;
      default:
        pads_.Handle(event, pacing_.NowMs(), keyboard_.Keys());
        break;
    }
  }

  void HandleWindow(const SDL_WindowEvent& window) {
    switch (window.event) {
      case SDL_WINDOWEVENT_CLOSE:
        EndProgram(ExitStatus::Ok);
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_RESIZED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        window_.Invalidate();
        pacing_.RedrawNeeded();
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
      case SDL_WINDOWEVENT_MINIMIZED:
        keyboard_.FocusLost();
        pads_.FocusLost();
        // A replay has its own pause, at its own keys; a match goes on without the follower.
        if (settings_.FocusPause && !replaying_ && !followerKeys_) keyboard_.PauseWhileAway();
        break;
      default:
        break;
    }
  }

  void HandleKeyDown(const SDL_KeyboardEvent& key) {
    // Held, the volume keys step on as a knob would turn.
    if (const int step = VolumeStepOf(key.keysym); step != 0) return ChangeVolume(step);
    if (replaying_ && key.repeat != 0) return;
    if (key.repeat != 0) {
      keyboard_.EventRepeat();
      return;
    }
    if (TogglesFullscreen(key.keysym)) {
      keyboard_.TakenByHost();
      window_.ToggleFullscreen();
      pacing_.RedrawNeeded();
      return;
    }
    if (TakesScreenshot(key.keysym)) {
      keyboard_.TakenByHost();
      window_.Screenshot(Video);
      return;
    }
    if (replaying_) return HandleReplayKey(key.keysym);
    keyboard_.KeyDown(StrokeOf(key.keysym), KeyIdOf(key.keysym), pacing_.NowMs());
  }

  // For this run only: the next start takes DUVO_VOLUME again, which the player keeps in the file.
  void ChangeVolume(int step) {
    keyboard_.TakenByHost();
    speaker_.SetVolume(speaker_.Volume() + step * VolumeStep);
    window_.ShowTitleMessage(std::string(VolumeShown) + " " + std::to_string(speaker_.Volume()) +
                             " %");
  }

  Settings settings_;
  SteadyClock clock_;
  PassPacing pacing_;
  SdlWindow window_;
  SdlSpeaker speaker_;
  EventKeyboard keyboard_;
  LocalClock localClock_;
  SdlPads pads_{window_};
  bool started_ = false;
  bool quit_ = false;
  bool replaying_ = false;  // a replay answers the game; the keyboard controls the replay
  int toneHz_ = 0;          // what the game last set the speaker to, 0 for silence
  ReplayPace replayPace_;
  // While a network match is followed: the keyboard's way to its owner.
  std::optional<FollowerKeys> followerKeys_;
  // The match's time that the follower has reached, and where it last had to wait for more.
  int64_t followedMs_ = 0;
  int64_t waitedAtMs_ = 0;
};

}  // namespace

std::unique_ptr<Host> MakeSdlHost(const Settings& settings) {
  return std::make_unique<SdlHost>(settings);
}
