// The PC speaker through SDL audio: the game thread timestamps each tone request, the audio
// callback renders them a fixed latency behind real time, so that their order and spacing survive
// the buffering.
#pragma once

#include <cstdint>

#include "hosts/realtime/steady_clock.h"
#include "pc/speaker/square_wave.h"

class SdlSpeaker {
 public:
  explicit SdlSpeaker(int volume);
  ~SdlSpeaker();
  SdlSpeaker(const SdlSpeaker&) = delete;
  SdlSpeaker& operator=(const SdlSpeaker&) = delete;

  // Opens the audio device once; without one the game plays silently.
  void Open();
  void Close();
  bool Tried() const { return tried_; }
  // hz > 0 sounds, 0 silences; from the game thread.
  void Change(int hz);
  // From the game thread, often. A speaker silent for a while holds its audio thread until the
  // next tone: SDL's thread wakes for every buffer even when there is nothing to play, and that
  // costs as much as a game's polling loop.
  void Rest(int64_t nowNs);
  // 0 to 100 (cut to that), from the game thread: the window's volume keys change it while the
  // game plays, the tone that sounds included.
  void SetVolume(int volume);
  int Volume() const { return volume_; }

  // The audio callback's part: fills count samples.
  void Fill(int16_t* out, int count);

 private:
  int volume_;
  SquareWave wave_;
  uint32_t device_ = 0;
  bool tried_ = false;
  bool rendering_ = false;
  int lastHz_ = 0;
  int64_t lastChangeNs_ = 0;
  bool resting_ = false;  // the game thread holds the device's lock
  bool catchUp_ = false;  // under the device's lock
  int64_t latencyNs_ = 0;
};
