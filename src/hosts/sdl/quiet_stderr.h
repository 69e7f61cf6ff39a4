// Libraries under SDL (ALSA, libwayland) write their own complaints to standard error while SDL
// probes for a device; where none is found the program says so itself in one line, or plays on
// silently. While one of these lives, standard error goes nowhere.
#pragma once

#if defined(__unix__)
#include <fcntl.h>
#include <unistd.h>
#endif

class QuietStderr {
 public:
  QuietStderr() {
#if defined(__unix__)
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return;
    saved_ = dup(2);
    if (saved_ >= 0) dup2(null, 2);
    close(null);
#endif
  }
  ~QuietStderr() {
#if defined(__unix__)
    if (saved_ >= 0) {
      dup2(saved_, 2);
      close(saved_);
    }
#endif
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};
