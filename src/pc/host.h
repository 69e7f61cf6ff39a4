// The seam between the game and the machine it runs on. A host (the SDL window, the headless
// script runner, a test fixture) implements these services; the game calls them through the
// small headers beside this one and never asks which host it runs on.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "pc/clock/clock.h"
#include "pc/dos/high_score_file_calls.h"

class ReplayStage;

struct PadTargets;

class Host {
 public:
  virtual ~Host() = default;

  // Keyboard. Keys arrive in the PC's form: a character, or 0 followed by the scan code.
  virtual bool KeyWaiting() = 0;
  virtual uint8_t ReadKey() = 0;  // waits for a key
  virtual bool BothShiftsHeld() = 0;
  virtual bool InsertToggle() = 0;

  // Clock, local time.
  virtual TimeOfDay GetTimeOfDay() = 0;
  virtual Date GetDate() = 0;

  // PC speaker. The host timestamps each request so that on-and-off at once still clicks.
  virtual void ToneOn(int hz) = 0;
  virtual void ToneOff() = 0;
  virtual void Bell() = 0;  // the short beep of character 7; returns when it is over

  // Process.
  virtual int64_t FreeMemory() = 0;  // bytes in the largest block still available
  virtual void Shutdown() = 0;       // the program is about to end: write files, close devices
  // The game's high-score file: on the machine's own file system for most hosts (DiskHost), from
  // its recording for a replay.
  virtual std::string ResolveHighScoreFile(const std::string& name) = 0;
  virtual HighScoreFileRead ReadHighScoreFile(const std::string& path) = 0;
  virtual std::unique_ptr<HighScoreFileLock> LockHighScoreFile(const std::string& path) = 0;
  virtual std::optional<SaveFailure> ReplaceHighScoreFile(const Replacement& replacement) = 0;
  // The host's part in recordings and replays; nullptr for a host that has none.
  virtual ReplayStage* Stage() { return nullptr; }
  // A file of the game was replaced. Where files live in the machine's own directory there is
  // nothing to do; a browser copies them to its lasting storage.
  virtual void FilesChanged() {}
  // A message already written to standard error; a host whose standard error nobody may see (a
  // window started from the desktop's menu) shows it for a moment as well.
  virtual void Notice(const std::string& text) { (void)text; }
  // The boss screen came up (shown) or went away again. A window that names the game in its title
  // names something harmless meanwhile; nothing comes back to the game.
  virtual void BossScreenShown(bool shown) { (void)shown; }

  // What the pads deliver from now on (pc/keyboard/pad_targets.h); a host without pads has nothing
  // to do.
  virtual void SetPadTargets(const PadTargets& targets) { (void)targets; }

  // Network play. A host whose waits sleep (on a window's events) ends them as well when fd is
  // readable, so that a message from the network is answered at once; -1 takes it back.
  virtual void AlsoWakeOn(int fd) { (void)fd; }
  // The state of a network match for the player (the room, the round trip, a lost connection),
  // shown beside the game where the host can (the window's title); empty when there is none.
  virtual void ShowMatchStatus(const std::string& status) { (void)status; }
};

void SetHost(Host* host);
bool HostIsSet();
Host& CurrentHost();

// The calls the game makes, each passed to the current host.

// Keyboard. ReadKey waits; an extended key gives 0 and, at the next read, its scan code.
bool KeyWaiting();
uint8_t ReadKey();
bool BothShiftsHeld();
bool InsertToggle();

// Clock.
TimeOfDay GetTimeOfDay();
Date GetDate();

// Speaker.
void ToneOn(int hz);
void ToneOff();
void Bell();

// Memory and files.
int64_t FreeMemory();
// The program has replaced a file of its own (the high-score table): the host keeps it lasting.
void FilesChanged();
// Shows a message that went to standard error where the player sees it too, if the host can.
void Notice(const std::string& text);
// The boss screen is shown from now on (true), or the game is back (false).
void BossScreenShown(bool shown);

// Game pads: what they deliver from now on (pc/keyboard/pad_targets.h).
void SetPadTargets(const PadTargets& targets);
