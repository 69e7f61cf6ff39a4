// The PC speaker on the page's square wave, which the page's gate lets through while a tone is
// on. A tone switched off before its first half wave is over still moves the cone out and back,
// as the square wave of the other hosts has it: the off waits for the end of that half wave. That
// is the key click, and the gate keeps it at its length.
#pragma once

class WebSpeaker {
 public:
  void Change(int hz);  // 0 switches the tone off

 private:
  int hz_ = 0;
  double onSinceMs_ = 0;
};
