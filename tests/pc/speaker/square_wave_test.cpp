#include "pc/speaker/square_wave.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int Rate = 44100;
constexpr int64_t Ms = 1000000;

std::vector<int16_t> Render(SquareWave& wave, int samples) {
  std::vector<int16_t> out(samples);
  wave.Render(out.data(), samples, 0);
  return out;
}

int Sounding(const std::vector<int16_t>& s) {
  int n = 0;
  for (int16_t v : s) n += v != 0;
  return n;
}

TEST(SquareWave, FrequencyIsWhatThePcTimerGives) {
  EXPECT_NEAR(SpeakerFrequency(2000), 1193182.0 / 596, 1e-9);  // divisor 596.59 truncated
  EXPECT_NEAR(SpeakerFrequency(500), 1193182.0 / 2386, 1e-9);
  EXPECT_EQ(SpeakerFrequency(0), 0);
  EXPECT_NEAR(SpeakerFrequency(1), 1193182.0 / 65535, 1e-9);  // the divisor cannot exceed 16 bits
}

TEST(SquareWave, ToneSoundsFromItsStartToItsEnd) {
  SquareWave wave(Rate, 1000);
  wave.Change(10 * Ms, 1000);
  wave.Change(20 * Ms, 0);
  const std::vector<int16_t> s = Render(wave, Rate / 10);
  EXPECT_EQ(Sounding({s.begin(), s.begin() + 441}), 0);  // before 10 ms
  EXPECT_EQ(s[441], 1000);                               // the high half wave comes first
  EXPECT_EQ(Sounding({s.begin() + 441, s.begin() + 882}), 441);
  EXPECT_EQ(Sounding({s.begin() + 883, s.end()}), 0);
  // About ten periods of 1000 Hz in 10 ms: count rising edges.
  int rises = 0;
  for (int i = 442; i < 882; ++i) rises += s[i] > 0 && s[i - 1] < 0;
  EXPECT_NEAR(rises, 9, 1);
}

TEST(SquareWave, OnAndOffAtOnceStillClicks) {
  SquareWave wave(Rate, 1000);
  wave.Change(5 * Ms, 2000);
  wave.Change(5 * Ms, 0);
  const std::vector<int16_t> s = Render(wave, Rate / 100);
  // Half a wave of 2002 Hz: about 11 samples out and then back to rest.
  EXPECT_NEAR(Sounding(s), 11, 1);
  for (int16_t v : s) EXPECT_GE(v, 0);
}

TEST(SquareWave, TheLastRequestDecidesWhatSoundsAfterwards) {
  SquareWave wave(Rate, 1000);
  wave.Change(0, 3000);
  wave.Change(0, 0);
  wave.Change(0, 500);
  const std::vector<int16_t> s = Render(wave, Rate / 10);
  EXPECT_EQ(Sounding({s.end() - 441, s.end()}), 441);
}

}  // namespace
