#include "pc/speaker/square_wave.h"

#include <algorithm>

namespace {
constexpr int64_t TimerHz = 1193182;
constexpr int64_t NsPerSecond = 1000000000;
}  // namespace

double SpeakerFrequency(int hz) {
  if (hz <= 0) return 0;
  const int64_t divisor = std::clamp<int64_t>(TimerHz / hz, 1, 65535);
  return static_cast<double>(TimerHz) / static_cast<double>(divisor);
}

SquareWave::SquareWave(int sampleRate, int amplitude)
    : sampleRate_(sampleRate), amplitude_(amplitude) {}

void SquareWave::Change(int64_t timeNs, int hz) {
  pending_.push_back({timeNs, hz});
}

void SquareWave::Apply(const Request& r, int64_t nowNs) {
  if (r.Hz > 0) {
    if (hz_ <= 0) {
      phase_ = 0;  // the cone leaves its rest position: the wave starts with its high half
      onSinceNs_ = nowNs;
    }
    hz_ = r.Hz;
    step_ = SpeakerFrequency(r.Hz) / sampleRate_;
  } else {
    hz_ = 0;
  }
}

void SquareWave::Render(int16_t* out, int count, int64_t startNs) {
  if (!started_) {
    originNs_ = startNs;
    started_ = true;
  }
  for (int i = 0; i < count; ++i, ++rendered_) {
    // Exact sample times, without the drift that a rounded period would add up over hours; only
    // taken while a request waits, as the divisions cost more than the rest of the sample.
    const int64_t t = pending_.empty() ? 0 : NextSampleNs();
    while (!pending_.empty() && pending_.front().TimeNs <= t) {
      const Request r = pending_.front();
      // A tone that is switched off before its first half wave is over still moves the cone out
      // and back: the off waits for the end of that half wave. That is the key click.
      if (r.Hz <= 0 && hz_ > 0) {
        const int64_t halfWaveNs = static_cast<int64_t>(NsPerSecond / (2 * SpeakerFrequency(hz_)));
        if (t < onSinceNs_ + halfWaveNs && phase_ < 0.5) break;
      }
      pending_.pop_front();
      Apply(r, t);
    }
    if (hz_ > 0) {
      out[i] = static_cast<int16_t>(phase_ < 0.5 ? amplitude_ : -amplitude_);
      phase_ += step_;
      if (phase_ >= 1) phase_ -= 1;
    } else {
      out[i] = 0;
    }
  }
}
