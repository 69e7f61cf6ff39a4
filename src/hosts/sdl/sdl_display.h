// The window that shows the screen. Two ways of drawing: SDL's window framebuffer, scaled on the
// CPU (cheap where there is no GPU: OpenGL on a software rasteriser costs a quarter of a core),
// and an accelerated SDL renderer where a GPU is present.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hosts/common/settings.h"
#include "hosts/sdl/sharp_scaler.h"
#include "hosts/sdl/window_area.h"
#include "hosts/sdl/window_size.h"
#include "pc/video/present.h"
#include "pc/video/present_changes.h"
#include "pc/video/screen_picture.h"
#include "pc/video/video.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Rect;

class SdlDisplay {
 public:
  SdlDisplay();
  ~SdlDisplay();
  SdlDisplay(const SdlDisplay&) = delete;
  SdlDisplay& operator=(const SdlDisplay&) = delete;

  // Opens the window at size (the video subsystem must be running), with an accelerated renderer
  // if asked and one can be had; on failure error names the reason.
  bool Open(const Settings& settings, const WindowSize& size, bool accelerated, std::string& error);
  void Close();

  void Present(const VideoState& video, uint32_t timeMs);
  void ToggleFullscreen();
  // The window's contents are lost or its size changed: the next present redraws everything.
  void Invalidate() { cleared_ = false; }
  // The renderer lost its textures.
  void ResetTextures();

  // The title as a whole; the window opens with the game's name alone.
  void SetTitle(const std::string& title);
  // The time that the frame shown was drawn for: its cursor and blink phase.
  uint32_t ShownTimeMs() const { return shownTimeMs_; }
  // The screen as the window shows it now: at the size of its 4:3 area, the frame of timeMs.
  ScreenPicture ShotAsShown(const VideoState& video) const;

  uint32_t WindowId() const;
  SDL_Window* Window() const { return window_; }
  int64_t FrameIntervalNs() const { return frameIntervalNs_; }
  bool Accelerated() const { return renderer_ != nullptr; }

 private:
  // changedRows: one flag per frame row, the rows that differ from the frame shown before; nullptr
  // when all of them may.
  void PresentToFramebuffer(int frameWidth, int frameHeight, const uint8_t* changedRows);
  void PresentWithRenderer(int frameWidth, int frameHeight);
  bool OpenRenderer();
  // Where a frame of that size goes in an output of that size.
  AreaRect AreaFor(int outputWidth, int outputHeight, int frameWidth, int frameHeight) const;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* frameTexture_ = nullptr;
  SDL_Texture* scaledTexture_ = nullptr;  // the frame at a whole multiple, drawn smooth
  int scaledWidth_ = 0;
  int scaledHeight_ = 0;
  int maxTextureSize_ = 0;
  bool targetTextures_ = false;
  SDL_Surface* staging_ = nullptr;  // for a framebuffer that is not 32 bits per pixel
  SDL_Surface* lastSurface_ = nullptr;
  int lastSurfaceWidth_ = 0;
  int lastSurfaceHeight_ = 0;
  bool cleared_ = false;
  bool wholeRowsFullscreen_ = false;
  AreaRect lastArea_;  // where the framebuffer's frame went last
  std::unique_ptr<SharpScaler> scaler_;
  ChangedRowsPresenter presenter_;
  std::vector<RowBand> bands_;
  std::vector<SDL_Rect> rects_;
  PixelLayout layout_;
  int64_t frameIntervalNs_ = 1000000000 / 60;
  uint32_t shownTimeMs_ = 0;
};
