/*
 * Keeps the frequency now sounding, so that a repeated request sends the page nothing, and a
 * change of pitch without a pause leaves the start of the tone as it was.
 */
#include "hosts/web/web_speaker.h"

#include <emscripten/emscripten.h>

#include <algorithm>

#include "hosts/web/web_browser.h"
#include "pc/speaker/square_wave.h"

void WebSpeaker::Change(int hz) {
  const double now = emscripten_get_now();
  if (hz > 0) {
    if (hz == hz_) return;
    if (hz_ <= 0) onSinceMs_ = now;
    hz_ = hz;
    duvo_web_tone_on(SpeakerFrequency(hz), now);
    return;
  }
  if (hz_ <= 0) return;
  const double halfWaveMs = 500.0 / SpeakerFrequency(hz_);
  duvo_web_tone_off(std::max(now, onSinceMs_ + halfWaveMs));
  hz_ = 0;
}
