#include "hosts/sdl/gpu_probe.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdio>
#include <cstring>
#include <string>

#if defined(__linux__)
#include <dirent.h>
#endif
#if defined(__unix__)
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "hosts/sdl/quiet_stderr.h"

bool IsSoftwareGlRenderer(const char* name) {
  if (name == nullptr) return true;
  static const char* const Markers[] = {"llvmpipe", "softpipe", "swrast", "software",
                                        "gdi generic"};
  std::string lower;
  for (const char* p = name; *p != '\0'; ++p) {
    const char c = *p;
    lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  for (const char* marker : Markers) {
    if (lower.find(marker) != std::string::npos) return true;
  }
  return false;
}

namespace {

bool ProbeGl() {
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (probe == nullptr) return false;
  bool hardware = false;
  if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
    using GetStringFunction = const GLubyte*(APIENTRY*)(GLenum);
    auto getString = reinterpret_cast<GetStringFunction>(SDL_GL_GetProcAddress("glGetString"));
    if (getString != nullptr) {
      hardware = !IsSoftwareGlRenderer(reinterpret_cast<const char*>(getString(GL_RENDERER)));
    }
    SDL_GL_DeleteContext(context);
  }
  SDL_DestroyWindow(probe);
  return hardware;
}

#if defined(__linux__)
// A GPU that OpenGL could use shows itself as a DRM render node (or NVIDIA's control device);
// without one, any GL there is would be a software rasteriser, so nothing needs loading to know.
bool GpuDevicePresent() {
  if (access("/dev/nvidiactl", F_OK) == 0) return true;
  DIR* dri = opendir("/dev/dri");
  if (dri == nullptr) return false;
  bool found = false;
  while (const dirent* entry = readdir(dri)) {
    if (std::strncmp(entry->d_name, "renderD", 7) == 0) {
      found = true;
      break;
    }
  }
  closedir(dri);
  return found;
}
#else
bool GpuDevicePresent() {
  return true;
}
#endif

#if defined(__unix__)
constexpr int ProbeTimeoutMs = 5000;  // a driver that hangs counts as none
#endif

}  // namespace

GpuProbe::~GpuProbe() {
  if (started_ && !answered_) Hardware();  // no child left behind
}

void GpuProbe::Start() {
  if (started_) return;
  started_ = true;
  if (!GpuDevicePresent()) {
    answered_ = true;
    return;
  }
#if defined(__unix__)
  // The probe runs in a child process: a software rasteriser, once loaded, stays in memory
  // (some 60 MB) even when the window framebuffer is used in the end. The child answers through
  // a pipe, so the parent meanwhile starts its own video subsystem.
  int ends[2];
  if (pipe(ends) != 0) {
    answered_ = true;
    return;
  }
  // Whatever the child's libraries do at exit must not write the parent's buffered output again.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    const QuietStderr quiet;
    const char answer = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && ProbeGl() ? 'y' : 'n';
    ssize_t written = write(ends[1], &answer, 1);
    _exit(written == 1 ? 0 : 1);
  }
  close(ends[1]);
  if (child < 0) {
    close(ends[0]);
    answered_ = true;
    return;
  }
  child_ = child;
  answer_ = ends[0];
#endif
}

bool GpuProbe::Hardware() {
  Start();
  if (answered_) return hardware_;
  answered_ = true;
#if defined(__unix__)
  pollfd ready{answer_, POLLIN, 0};
  char answer = 'n';
  int polled = 0;
  do {
    polled = poll(&ready, 1, ProbeTimeoutMs);
  } while (polled < 0 && errno == EINTR);
  if (polled <= 0 || read(answer_, &answer, 1) != 1) answer = 'n';
  close(answer_);
  if (answer != 'y') kill(child_, SIGKILL);
  waitpid(child_, nullptr, 0);
  hardware_ = answer == 'y';
#else
  hardware_ = ProbeGl();
#endif
  return hardware_;
}
