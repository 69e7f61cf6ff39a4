#include "hosts/sdl/sdl_speaker.h"

#include <SDL.h>

#include <algorithm>

#include "hosts/sdl/quiet_stderr.h"

namespace {

constexpr int SampleRate = 44100;
constexpr int BufferSamples = 512;
constexpr int FullVolumeAmplitude = 8192;  // a quarter of full scale: a square wave is loud
constexpr int64_t ResyncNs = 200000000;
// Silence for this long (far more than the latency, so that the last change has been played)
// lets the audio thread rest.
constexpr int64_t RestAfterNs = 1000000000;

void SDLCALL AudioCallback(void* userdata, Uint8* stream, int length) {
  static_cast<SdlSpeaker*>(userdata)->Fill(reinterpret_cast<int16_t*>(stream), length / 2);
}

}  // namespace

SdlSpeaker::SdlSpeaker(int volume)
    : volume_(std::clamp(volume, 0, 100)), wave_(SampleRate, FullVolumeAmplitude * volume_ / 100) {}

SdlSpeaker::~SdlSpeaker() {
  Close();
}

void SdlSpeaker::Open() {
  if (tried_) return;
  tried_ = true;
  const QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;  // no sound, and that is no error
  SDL_AudioSpec want{};
  want.freq = SampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = BufferSamples;
  want.callback = AudioCallback;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  // Two buffers behind real time: a request made just after a callback still falls in the
  // future of the samples that the next one renders.
  latencyNs_ = 2 * int64_t{have.samples} * 1000000000 / SampleRate;
  lastChangeNs_ = SteadyNowNs();
  SDL_PauseAudioDevice(device_, 0);
}

void SdlSpeaker::Close() {
  if (device_ != 0) {
    // Closing waits for the audio thread, which must not be held then.
    if (resting_) SDL_UnlockAudioDevice(device_);
    resting_ = false;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void SdlSpeaker::Change(int hz) {
  if (hz < 0) hz = 0;
  // A repeated request changes nothing the wave would play; skipping it keeps the queue short.
  if (device_ == 0 || hz == lastHz_) return;
  lastHz_ = hz;
  const int64_t now = SteadyNowNs();
  lastChangeNs_ = now;
  if (!resting_) SDL_LockAudioDevice(device_);
  // A thread let go from its rest is behind by the time it rested: it catches up at once, before
  // this tone is due.
  if (resting_) catchUp_ = true;
  resting_ = false;
  wave_.Change(now, hz);
  SDL_UnlockAudioDevice(device_);
}

void SdlSpeaker::Rest(int64_t nowNs) {
  if (device_ == 0 || resting_ || lastHz_ != 0 || nowNs - lastChangeNs_ < RestAfterNs) return;
  SDL_LockAudioDevice(device_);
  resting_ = true;
}

void SdlSpeaker::SetVolume(int volume) {
  volume_ = std::clamp(volume, 0, 100);
  // A resting speaker's lock is held by this thread already.
  const bool lock = device_ != 0 && !resting_;
  if (lock) SDL_LockAudioDevice(device_);
  wave_.SetAmplitude(FullVolumeAmplitude * volume_ / 100);
  if (lock) SDL_UnlockAudioDevice(device_);
}

void SdlSpeaker::Fill(int16_t* out, int count) {
  const int64_t playing = SteadyNowNs() - latencyNs_;
  if (!rendering_) {
    rendering_ = true;
    wave_.Render(out, count, playing);
    return;
  }
  const int64_t next = wave_.NextSampleNs();
  if (catchUp_ || next < playing - ResyncNs || next > playing + ResyncNs) wave_.Restart(playing);
  catchUp_ = false;
  wave_.Render(out, count, playing);
}
