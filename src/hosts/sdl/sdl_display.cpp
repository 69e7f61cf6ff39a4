/*
 * Draws the emulated screen into an SDL window, either through an accelerated renderer or by
 * scaling on the CPU into the window's framebuffer; a null renderer_ selects the second way. Open
 * comes first and makes that choice, then each Present has the presenter draw the frame and passes
 * on the rows that changed. Two pieces of state decide how much is redone: the presenter's memory
 * of the last frame, and cleared_, which says that the framebuffer still holds that frame with
 * black around it. Whatever spoils either one must reset it, or stale pixels stay on the window.
 */
#include "hosts/sdl/sdl_display.h"

#include <SDL.h>

#include <algorithm>

#include "hosts/sdl/shown_picture.h"
#include "hosts/sdl/title_texts.h"

namespace {

// The four channel positions of a 32-bit surface with 8-bit channels; false for other formats.
bool LayoutOf(const SDL_PixelFormat* format, PixelLayout& layout) {
  if (format->BytesPerPixel != 4) return false;
  // A mask of 0x00FF0000 with shift 16 gives 0xFF and passes; a 10-bit channel gives 0x3FF and
  // fails.
  auto byteAligned = [](uint32_t mask, int shift) {
    return (shift % 8) == 0 && (mask >> shift) == 0xFF;
  };
  if (!byteAligned(format->Rmask, format->Rshift) || !byteAligned(format->Gmask, format->Gshift) ||
      !byteAligned(format->Bmask, format->Bshift))
    return false;
  layout.RedShift = format->Rshift;
  layout.GreenShift = format->Gshift;
  layout.BlueShift = format->Bshift;
  // The four shifts 0, 8, 16 and 24 add up to 48, so red 16, green 8 and blue 0 leave 24.
  layout.AlphaShift = 48 - format->Rshift - format->Gshift - format->Bshift;  // the byte left over
  return true;
}

}  // namespace

SdlDisplay::SdlDisplay() : scaler_(std::make_unique<SharpScaler>()) {}

SdlDisplay::~SdlDisplay() {
  Close();
}

bool SdlDisplay::Open(const Settings& settings, const WindowSize& size, bool accelerated,
                      std::string& error) {
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.Fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(WindowName, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.Width,
                             size.Height, flags);
  if (window_ == nullptr) {
    error = std::string("cannot create the window: ") + SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, MinimumWindowWidth, MinimumWindowHeight);
  wholeRowsFullscreen_ = settings.WholeRowsFullscreen;

  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  // A rate of 0 means SDL does not know it, and the 60 Hz default stays. At 50 Hz the interval is
  // 20000000 ns.
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0)
    frameIntervalNs_ = 1000000000 / mode.refresh_rate;

  // Without a renderer (chosen, or none to be had) the window's framebuffer is drawn on the CPU.
  if (!accelerated || !OpenRenderer()) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // A new window holds no earlier frame, so no row may be left out as unchanged.
  presenter_.Forget();
  cleared_ = false;
  return true;
}

// On failure renderer_ is null again, which is what sends Present to the framebuffer.
bool SdlDisplay::OpenRenderer() {
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (renderer_ == nullptr) return false;
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  targetTextures_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
  // One limit serves both width and height, hence the smaller of the two; 4096 stands in where the
  // driver reports none.
  maxTextureSize_ = std::min(info.max_texture_width > 0 ? info.max_texture_width : 4096,
                             info.max_texture_height > 0 ? info.max_texture_height : 4096);
  // Made once at the largest frame size. A smaller frame uses the top left corner, so a change of
  // video mode needs no new texture.
  frameTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_STREAMING, MaxFrameWidth, MaxFrameHeight);
  if (frameTexture_ == nullptr) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    return false;
  }
  SDL_SetTextureScaleMode(frameTexture_, SDL_ScaleModeNearest);
  layout_ = {16, 8, 0, 24};
  return true;
}

// The scaled texture is only dropped here; PresentWithRenderer makes it again when it finds none.
void SdlDisplay::ResetTextures() {
  if (renderer_ == nullptr) return;
  if (scaledTexture_ != nullptr) SDL_DestroyTexture(scaledTexture_);
  scaledTexture_ = nullptr;
  scaledWidth_ = scaledHeight_ = 0;
  cleared_ = false;
  presenter_.Forget();  // the frame's texture may have gone too
}

// Textures go before their renderer, and the renderer before its window, because SDL frees the
// textures along with the renderer. The pointers end up null, so the destructor may call this
// again after an explicit Close. The window's own surface belongs to SDL and is only forgotten.
void SdlDisplay::Close() {
  if (scaledTexture_ != nullptr) SDL_DestroyTexture(scaledTexture_);
  if (frameTexture_ != nullptr) SDL_DestroyTexture(frameTexture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (staging_ != nullptr) SDL_FreeSurface(staging_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  scaledTexture_ = frameTexture_ = nullptr;
  renderer_ = nullptr;
  staging_ = nullptr;
  window_ = nullptr;
  lastSurface_ = nullptr;
}

void SdlDisplay::SetTitle(const std::string& title) {
  if (window_ != nullptr) SDL_SetWindowTitle(window_, title.c_str());
}

uint32_t SdlDisplay::WindowId() const {
  return window_ != nullptr ? SDL_GetWindowID(window_) : 0;
}

void SdlDisplay::ToggleFullscreen() {
  if (window_ == nullptr) return;
  // SDL's desktop fullscreen flag includes this bit, so the test holds for the mode set below.
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  cleared_ = false;
}

AreaRect SdlDisplay::AreaFor(int outputWidth, int outputHeight, int frameWidth,
                             int frameHeight) const {
  const bool fullscreen =
      window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  if (fullscreen && wholeRowsFullscreen_)
    return WholeRowsArea(outputWidth, outputHeight, frameWidth, frameHeight);
  return FourThreeArea(outputWidth, outputHeight);
}

ScreenPicture SdlDisplay::ShotAsShown(const VideoState& video) const {
  const ScreenPicture native = PictureOfScreen(video, shownTimeMs_);
  int width = 0;
  int height = 0;
  // Both calls give pixels rather than window units, which differ on a high-DPI desktop.
  if (renderer_ != nullptr) {
    SDL_GetRendererOutputSize(renderer_, &width, &height);
  } else if (window_ != nullptr) {
    SDL_GetWindowSizeInPixels(window_, &width, &height);
  }
  const AreaRect area = AreaFor(width, height, native.Width, native.Height);
  return PictureAsShown(native, area.W, area.H);
}

void SdlDisplay::Present(const VideoState& video, uint32_t timeMs) {
  if (window_ == nullptr) return;
  if (renderer_ == nullptr) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return;
    PixelLayout layout;
    if (!LayoutOf(surface->format, layout)) layout = {16, 8, 0, 24};  // through the staging surface
    // This must run before Spans, Whole and Changed are asked, since they describe the frame just
    // drawn.
    const FrameSize size = presenter_.Present(video, layout, timeMs);
    // A screen written again as it was (the game redraws marks that stay the same) costs nothing.
    const bool sameSurface = surface == lastSurface_ && surface->w == lastSurfaceWidth_ &&
                             surface->h == lastSurfaceHeight_;
    // All three conditions are needed: after Invalidate or on a new surface even an unchanged
    // frame has to be drawn again.
    if (cleared_ && sameSurface && presenter_.Spans().empty()) return;
    shownTimeMs_ = timeMs;
    PresentToFramebuffer(size.Width, size.Height,
                         presenter_.Whole() ? nullptr : presenter_.Changed().data());
    return;
  }
  const FrameSize size = presenter_.Present(video, layout_, timeMs);
  shownTimeMs_ = timeMs;
  PresentWithRenderer(size.Width, size.Height);
}

void SdlDisplay::PresentToFramebuffer(int frameWidth, int frameHeight, const uint8_t* changedRows) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  // SDL replaces the window's surface when the window is resized, and the new one holds nothing of
  // the old frame.
  if (surface != lastSurface_ || surface->w != lastSurfaceWidth_ ||
      surface->h != lastSurfaceHeight_) {
    lastSurface_ = surface;
    lastSurfaceWidth_ = surface->w;
    lastSurfaceHeight_ = surface->h;
    cleared_ = false;
  }
  PixelLayout layout;
  SDL_Surface* target = surface;
  if (!LayoutOf(surface->format, layout)) {
    if (staging_ == nullptr || staging_->w != surface->w || staging_->h != surface->h) {
      if (staging_ != nullptr) SDL_FreeSurface(staging_);
      staging_ =
          SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
      if (staging_ == nullptr) {
        // The presenter already counts this frame as shown. Without forgetting it, the next
        // Present would send only later changes and these rows would be missing.
        presenter_.Forget();
        return;
      }
    }
    target = staging_;
    // The staging surface is redrawn and copied in full on each present.
    cleared_ = false;
  }
  const AreaRect area = AreaFor(target->w, target->h, frameWidth, frameHeight);
  // In whole rows the area follows the frame's size: what the old one held must go.
  if (area.X != lastArea_.X || area.Y != lastArea_.Y || area.W != lastArea_.W ||
      area.H != lastArea_.H)
    cleared_ = false;
  lastArea_ = area;
  // Worked out before the fill below sets cleared_: a surface just blacked out needs every row,
  // not only the changed ones.
  const bool whole = !cleared_ || target != surface;
  if (!cleared_) {
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    cleared_ = true;
  }
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) {
    presenter_.Forget();
    return;
  }
  // SDL gives the pitch in bytes; both possible targets have 4 bytes per pixel here.
  const size_t pitch = static_cast<size_t>(target->pitch) / 4;
  uint32_t* pixels = static_cast<uint32_t*>(target->pixels) + static_cast<size_t>(area.Y) * pitch +
                     static_cast<size_t>(area.X);
  scaler_->ScaleChanged(presenter_.Frame(), frameWidth, frameHeight, pixels,
                        static_cast<int>(pitch), area.W, area.H, whole ? nullptr : changedRows,
                        bands_);
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  if (target != surface) SDL_BlitSurface(target, nullptr, surface, nullptr);
  if (whole || changedRows == nullptr) {
    SDL_UpdateWindowSurface(window_);
    return;
  }
  // Only the bands redone go to the desktop.
  rects_.clear();
  // Bands count from the top of the area: with the area at Y 60, a band of 4 rows from 10 covers
  // window rows 70 to 73.
  for (const RowBand& band : bands_)
    rects_.push_back({area.X, area.Y + band.First, area.W, band.Count});
  if (!rects_.empty())
    SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
}

void SdlDisplay::PresentWithRenderer(int frameWidth, int frameHeight) {
  const SDL_Rect frameRect{0, 0, frameWidth, frameHeight};
  // Only the rows drawn again go up to the texture; the rest of it holds the frame before.
  const uint32_t* frame = presenter_.Frame();
  for (const RowSpan& span : presenter_.Spans()) {
    const SDL_Rect rows{0, span.First, frameWidth, span.Count};
    // Frame rows lie packed at frameWidth pixels: at 640 wide, row 16 starts 10240 pixels in and
    // each row takes 2560 bytes.
    SDL_UpdateTexture(frameTexture_, &rows, frame + static_cast<size_t>(span.First) * frameWidth,
                      frameWidth * 4);
  }
  int outputWidth = 0;
  int outputHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  const AreaRect area = AreaFor(outputWidth, outputHeight, frameWidth, frameHeight);
  const SDL_Rect areaRect{area.X, area.Y, area.W, area.H};

  // Nearest-neighbour to a whole multiple at least as large as the area, then smooth down to it:
  // sharp pixels whose edges are shared out, not doubled.
  int multiple = std::max(
      {1, (area.W + frameWidth - 1) / frameWidth, (area.H + frameHeight - 1) / frameHeight});
  // A 640 by 400 frame in a 1440 by 1080 area rounds up to 3 both ways, a 1920 by 1200 texture. If
  // the limit were 1600, the loop would stop at 2, and the last step would enlarge smoothly
  // instead of reducing.
  while (multiple > 1 &&
         (frameWidth * multiple > maxTextureSize_ || frameHeight * multiple > maxTextureSize_))
    --multiple;
  SDL_Texture* shown = frameTexture_;
  const SDL_Rect* shownRect = &frameRect;
  if (targetTextures_ && multiple > 1) {
    const int w = frameWidth * multiple;
    const int h = frameHeight * multiple;
    // Kept from frame to frame, and made anew only when the frame size or the multiple changes, or
    // after a failed attempt.
    if (scaledTexture_ == nullptr || w != scaledWidth_ || h != scaledHeight_) {
      if (scaledTexture_ != nullptr) SDL_DestroyTexture(scaledTexture_);
      scaledTexture_ =
          SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
      scaledWidth_ = w;
      scaledHeight_ = h;
      if (scaledTexture_ != nullptr) SDL_SetTextureScaleMode(scaledTexture_, SDL_ScaleModeLinear);
    }
    // If the texture or the target cannot be had, shown stays the plain frame texture and the
    // picture is still drawn, with nearest-neighbour scaling alone.
    if (scaledTexture_ != nullptr && SDL_SetRenderTarget(renderer_, scaledTexture_) == 0) {
      SDL_RenderCopy(renderer_, frameTexture_, &frameRect, nullptr);
      // Drawing must return to the window before the clear and the final copy, or they would land
      // in the texture.
      SDL_SetRenderTarget(renderer_, nullptr);
      shown = scaledTexture_;
      shownRect = nullptr;
    }
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  // Cleared each time, since SDL does not promise that the back buffer keeps its contents after a
  // present; this also blackens the borders around the area.
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, shown, shownRect, &areaRect);
  SDL_RenderPresent(renderer_);
}
