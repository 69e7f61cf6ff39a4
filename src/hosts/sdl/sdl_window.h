// The window and the desktop's events: SDL's video, the display that shows the screen, and the
// desktop's connection, waited on directly where there is one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hosts/common/settings.h"
#include "hosts/sdl/sdl_display.h"
#include "hosts/sdl/window_title.h"
#include "hosts/sdl/x11_wait.h"
#include "pc/video/video.h"

union SDL_Event;

// Whoever takes the events that the window fetches.
class SdlEventHandler {
 public:
  virtual ~SdlEventHandler() = default;
  virtual void Handle(const SDL_Event& event) = 0;
};

class SdlWindow {
 public:
  explicit SdlWindow(SdlEventHandler& handler) : handler_(handler) {}

  // Starts SDL's video and opens the window at the size that fits the display (a DUVO_SCALE too
  // large for it is cut down, with a line on standard error); on failure error names the reason.
  bool Open(const Settings& settings, std::string& error);
  void Close() { display_.Close(); }
  int64_t FrameIntervalNs() const { return display_.FrameIntervalNs(); }

  void Present(const VideoState& video, uint32_t timeMs);
  void ToggleFullscreen();
  // The window's contents are lost or its size changed.
  void Invalidate() { display_.Invalidate(); }
  void ResetTextures();

  // Devices that SDL reads besides the desktop (game pads): a wait ends when one of fds has
  // something to read. With longestWaitNs no wait lasts longer, for devices that have no
  // descriptor to wait on and must be looked at now and then.
  void WatchDevices(std::vector<int> fds, std::optional<int64_t> longestWaitNs);

  // Who plays (empty for two people), the title's lasting status (empty for none), and a message
  // that stands in it for a while.
  void SetTitlePlayers(std::string players);
  void SetTitleStatus(std::string status);
  // A network match's state (match_status.h), for as long as it lasts; empty for none.
  void SetTitleMatch(const std::string& match);
  void ShowTitleMessage(std::string message, int64_t forMs = TitleMessageMs);
  // A line already written to standard error, in the title for a while; one that comes before
  // the window opens is shown from the opening on.
  void ShowNotice(const std::string& line);
  void ShowPadKeysInTitle(bool shown);
  // While the boss screen is shown the title is the harmless editor's (window_title.h).
  void ShowBossScreen(bool shown);
  // The screen, with the cursor and blink phase that the window shows, at its own size or as the
  // window shows it (DUVO_SCREENSHOT), into a screenshot file in the current directory or, for a
  // game started from the desktop's menu, the pictures folder; its path stands in the title for a
  // while. A failure is one line on standard error and a notice in the title, and the game goes on.
  void Screenshot(const VideoState& video);

  // Fetches what the desktop sent, if a look at the connection finds anything, and handles it.
  void FetchEvents();
  // Handles what SDL has fetched already; false when there was nothing.
  bool TakeEvents();
  // Waits up to timeoutNs for an event and handles what came. With wake, the wait ends as well
  // when the network's descriptor (AlsoWakeOn) is readable: only for a wait after which the host
  // goes back to its caller, who takes the messages. A wait that holds the game's call (for a key
  // of its own, a pause, the bell) would only spin on a message that nobody takes meanwhile.
  void WaitForEvents(int64_t timeoutNs, bool wake = false);
  // The network's descriptor, -1 for none (Host::AlsoWakeOn).
  void AlsoWakeOn(int fd) { x11_.WakeOn(fd); }
  // Before the window opens: a sleep of up to ns that the network's descriptor ends.
  void SleepUntilWoken(int64_t ns) { x11_.SleepUntilWoken(ns); }

 private:
  void Pump();
  // SDL's own wait cannot watch another descriptor.
  void WaitInSlices(int64_t timeoutNs);
  // The title as it reads now, if that is not what the window has.
  void RefreshTitle();
  // The first window's size, from the display's usable part and DUVO_SCALE.
  WindowSize FirstSize(int scale);

  SdlEventHandler& handler_;
  SdlDisplay display_;
  X11Wait x11_;
  std::optional<int64_t> longestWaitNs_;
  // SDL has talked to the desktop since it last fetched events.
  bool pumpOwed_ = false;
  // SDL may have answered the events last handled with requests it has not sent yet.
  bool flushOwed_ = false;
  WindowTitle title_;
  std::string shownTitle_;
  std::optional<std::string> noticeBeforeOpen_;
  bool shotAsShown_ = false;
  bool shotsToPictures_ = false;  // started from the menu
};
