#include "hosts/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "hosts/common/png/pictures_folder.h"
#include "hosts/common/png/screenshot_file.h"
#include "hosts/realtime/steady_clock.h"
#include "hosts/sdl/gpu_probe.h"
#include "hosts/sdl/quiet_stderr.h"
#include "hosts/sdl/title_texts.h"

namespace {
constexpr int64_t NsPerMs = 1000000;
// Where SDL waits for the desktop, it looks for events every millisecond itself: the network's
// descriptor is watched between its looks at that pace too.
constexpr int64_t SliceNs = NsPerMs;
}  // namespace

bool SdlWindow::Open(const Settings& settings, std::string& error) {
  GpuProbe probe;
  if (settings.Render == RenderPath::Auto) probe.Start();
  int status = 0;
  {
    const QuietStderr quiet;
    status = SDL_InitSubSystem(SDL_INIT_VIDEO);
  }
  if (status != 0) {
    error = SDL_GetError();
    return false;
  }
  const bool accelerated = settings.Render == RenderPath::Accelerated ||
                           (settings.Render == RenderPath::Auto && probe.Hardware());
  // Without any display SDL falls back on its drivers that show nothing.
  const std::string driver = SDL_GetCurrentVideoDriver();
  if ((driver == "offscreen" || driver == "dummy") && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
    error = "no display found: DISPLAY and WAYLAND_DISPLAY lead nowhere";
    return false;
  }
  shotAsShown_ = settings.ShotAsShown;
  shotsToPictures_ = settings.UserDataDir;
  if (!display_.Open(settings, FirstSize(settings.Scale), accelerated, error)) return false;
  SDL_StartTextInput();
  SDL_ShowCursor(SDL_DISABLE);  // the game has no use for the mouse
  x11_.Attach(display_.Window());
  shownTitle_.clear();
  if (noticeBeforeOpen_)
    title_.ShowNotice(*noticeBeforeOpen_, static_cast<int64_t>(SDL_GetTicks64()));
  noticeBeforeOpen_.reset();
  RefreshTitle();
  pumpOwed_ = true;
  return true;
}

WindowSize SdlWindow::FirstSize(int scale) {
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 && SDL_GetDisplayBounds(0, &usable) != 0)
    usable = {0, 0, 0, 0};
  const WindowSize size = FirstWindowSize(usable.w, usable.h, scale);
  if (size.Cut) {
    const std::string line = ScaleCutLine(usable.w, usable.h, scale, size);
    std::fprintf(stderr, "%s\n", line.c_str());
    ShowNotice(line);
  }
  return size;
}

void SdlWindow::Present(const VideoState& video, uint32_t timeMs) {
  display_.Present(video, timeMs);
  pumpOwed_ = true;
}

void SdlWindow::ToggleFullscreen() {
  display_.ToggleFullscreen();
  pumpOwed_ = true;
}

void SdlWindow::ResetTextures() {
  display_.ResetTextures();
  pumpOwed_ = true;
}

void SdlWindow::SetTitlePlayers(std::string players) {
  title_.SetPlayers(std::move(players));
  // A window not yet open takes the whole title as it opens.
  if (display_.Window() != nullptr) RefreshTitle();
}

void SdlWindow::SetTitleStatus(std::string status) {
  title_.SetStatus(std::move(status));
  RefreshTitle();
}

void SdlWindow::SetTitleMatch(const std::string& match) {
  title_.SetMatch(match);
  if (display_.Window() != nullptr) RefreshTitle();
}

void SdlWindow::ShowTitleMessage(std::string message, int64_t forMs) {
  title_.ShowMessage(std::move(message), static_cast<int64_t>(SDL_GetTicks64()), forMs);
  RefreshTitle();
}

void SdlWindow::ShowNotice(const std::string& line) {
  // Before the window opens nobody could read it yet: its time starts with the window.
  if (display_.Window() == nullptr) {
    noticeBeforeOpen_ = line;
    return;
  }
  title_.ShowNotice(line, static_cast<int64_t>(SDL_GetTicks64()));
  RefreshTitle();
}

void SdlWindow::ShowPadKeysInTitle(bool shown) {
  title_.ShowPadKeys(shown);
  RefreshTitle();
}

void SdlWindow::ShowBossScreen(bool shown) {
  title_.ShowBossScreen(shown, static_cast<int64_t>(SDL_GetTicks64()));
  RefreshTitle();
}

void SdlWindow::RefreshTitle() {
  std::string text = title_.Text(static_cast<int64_t>(SDL_GetTicks64()));
  if (text == shownTitle_) return;
  display_.SetTitle(text);
  shownTitle_ = std::move(text);
  pumpOwed_ = true;
}

void SdlWindow::Screenshot(const VideoState& video) {
  const ScreenPicture picture =
      shotAsShown_ ? display_.ShotAsShown(video) : PictureOfScreen(video, display_.ShownTimeMs());
  const ScreenshotFolder folder = ScreenshotFolderFor(shotsToPictures_, std::getenv);
  const SavedScreenshot shot = SaveScreenshotNow(folder, picture);
  if (!shot.Error.empty()) {
    const std::string line = "duvo: " + shot.Error;
    std::fprintf(stderr, "%s\n", line.c_str());
    ShowNotice(line);
    return;
  }
  ShowTitleMessage(std::string(ScreenshotTaken) + " " + shot.Shown);
}

void SdlWindow::WatchDevices(std::vector<int> fds, std::optional<int64_t> longestWaitNs) {
  x11_.WatchDevices(std::move(fds));
  longestWaitNs_ = longestWaitNs;
}

void SdlWindow::FetchEvents() {
  // A look at the connection is cheaper than fetching from it when nothing came.
  if (pumpOwed_ || !x11_.CanWait() || x11_.Wait(0, false)) Pump();
}

void SdlWindow::Pump() {
  SDL_PumpEvents();
  pumpOwed_ = false;
}

bool SdlWindow::TakeEvents() {
  // Every pass of the host comes here: a message in the title goes when its time is up.
  RefreshTitle();
  SDL_Event event;
  bool any = false;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    handler_.Handle(event);
    any = true;
  }
  if (any) flushOwed_ = true;
  return any;
}

void SdlWindow::WaitForEvents(int64_t timeoutNs, bool wake) {
  if (longestWaitNs_) timeoutNs = std::min(timeoutNs, *longestWaitNs_);
  if (!x11_.CanWait() && wake && x11_.WakeFd() >= 0) return WaitInSlices(timeoutNs);
  if (!x11_.CanWait()) {
    SDL_Event event;
    const int64_t ms = std::max<int64_t>((timeoutNs + NsPerMs - 1) / NsPerMs, 1);
    if (SDL_WaitEventTimeout(&event, static_cast<int>(ms)) != 0) handler_.Handle(event);
    return;
  }
  // What SDL read from the desktop while talking to it may wait in its queue already.
  if (pumpOwed_) {
    Pump();
    if (TakeEvents()) return;
  }
  if (x11_.Wait(timeoutNs, flushOwed_, wake)) Pump();
  flushOwed_ = false;
  TakeEvents();
}

void SdlWindow::WaitInSlices(int64_t timeoutNs) {
  const int64_t end = SteadyNowNs() + timeoutNs;
  for (;;) {
    Pump();
    if (TakeEvents()) return;
    const int64_t left = end - SteadyNowNs();
    if (left <= 0 || x11_.SleepUntilWoken(std::min(left, SliceNs))) return;
  }
}
