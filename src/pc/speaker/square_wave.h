// The PC speaker as a square wave: tone requests with the time they happen, rendered in order, so
// that a tone switched on and off at once still gives its click. Both hosts render through this.
#pragma once

#include <cstdint>
#include <deque>

// The frequency the PC's timer really gives for a request of hz: 1193182 / divisor, with the
// divisor 1193182 / hz truncated.
double SpeakerFrequency(int hz);

class SquareWave {
 public:
  SquareWave(int sampleRate, int amplitude);

  // A request at timeNs (any origin, never decreasing): hz > 0 sounds, hz <= 0 silences.
  void Change(int64_t timeNs, int hz);
  // Fills count samples, one per sample period, continuing where the last call ended; the first
  // call starts at startNs.
  void Render(int16_t* out, int count, int64_t startNs);
  // The next sample is taken at startNs (a player that fell behind or ran ahead catches up).
  void Restart(int64_t startNs) {
    originNs_ = startNs;
    rendered_ = 0;
    started_ = true;
  }
  // Time of the next sample to render.
  int64_t NextSampleNs() const {
    return originNs_ + rendered_ / sampleRate_ * 1000000000 +
           rendered_ % sampleRate_ * 1000000000 / sampleRate_;
  }
  void SetAmplitude(int amplitude) { amplitude_ = amplitude; }
  bool Sounding() const { return hz_ > 0; }

 private:
  struct Request {
    int64_t TimeNs;
    int Hz;
  };
  void Apply(const Request& r, int64_t nowNs);

  int sampleRate_;
  int amplitude_;
  std::deque<Request> pending_;
  int hz_ = 0;
  double phase_ = 0;       // 0..1 within the current period
  double step_ = 0;        // period fraction per sample
  int64_t onSinceNs_ = 0;  // when the current tone started
  int64_t originNs_ = 0;   // time of the first sample rendered
  int64_t rendered_ = 0;   // samples rendered so far
  bool started_ = false;
};
