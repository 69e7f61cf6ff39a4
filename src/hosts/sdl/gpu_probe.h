// Whether OpenGL here has a GPU behind it, asked before the window opens: on a software
// rasteriser (Xvfb, a remote desktop) drawing through OpenGL costs a quarter of a core, and the
// window's own framebuffer, scaled on the CPU, is the cheaper way.
#pragma once

// OpenGL renderer names of software rasterisers (Mesa's llvmpipe, softpipe and swrast, Windows'
// generic GDI implementation, and those that say so); nullptr counts as one.
bool IsSoftwareGlRenderer(const char* name);

// Asks a GL context for its renderer's name, in a child process where there is fork. Start it
// before the video subsystem starts; the answer may come later.
class GpuProbe {
 public:
  GpuProbe() = default;
  ~GpuProbe();
  GpuProbe(const GpuProbe&) = delete;
  GpuProbe& operator=(const GpuProbe&) = delete;

  void Start();
  // Whether the context runs on a real GPU; waits for the answer, if it is not in yet.
  bool Hardware();

 private:
  bool started_ = false;
  bool answered_ = false;
  bool hardware_ = false;
  int child_ = -1;
  int answer_ = -1;
};
