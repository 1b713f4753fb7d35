#include "player/window_display.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "player/errors.h"

namespace player {

namespace {

using platform::emulated::Frame;

// A VGA monitor shows the 400 lines of text mode over the height a 4:3 tube gives 720
// dots: 720x540 at scale 1.
constexpr int kShownWidth = Frame::kWidth;
constexpr int kShownHeight = Frame::kWidth * 3 / 4;

bool Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

bool DisplayNamed() {
  return Named("DISPLAY") || Named("WAYLAND_DISPLAY");
}

// "DISPLAY=:0", for messages.
std::string DisplaysNamed() {
  std::string names;
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    if (!Named(variable)) continue;
    names += (names.empty() ? "" : " ") + std::string(variable) + "=" + std::getenv(variable);
  }
  return names;
}

// Only the displays the environment names: when the X server named is gone, SDL would
// otherwise go on to the console's graphics device and play there, unseen.
bool InitVideo() {
  if (SDL_GetHint(SDL_HINT_VIDEODRIVER) == nullptr) {
    const char* drivers = !Named("WAYLAND_DISPLAY") ? "x11"
                          : Named("DISPLAY")        ? "x11,wayland"
                                                    : "wayland";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers);
  }
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

// OpenGL drawn by the processor (llvmpipe and its kind, where there is no graphics driver or
// under a virtual X server) costs several times what SDL's own software renderer does for
// this one scaled picture.
bool OpenGlInSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strstr(info.name, "opengl") == nullptr) {
    return false;
  }
  using GetString = const GLubyte* (*)(GLenum);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const auto* name = get_string ? reinterpret_cast<const char*>(get_string(GL_RENDERER)) : nullptr;
  return name != nullptr && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") ||
                             std::strstr(name, "Software"));
}

[[noreturn]] void Fail(const std::string& what) {
  throw PlayerError(what + ": " + SDL_GetError());
}

}  // namespace

bool DisplayAvailable() {
  if (!DisplayNamed()) return false;
  const bool available = InitVideo();
  SDL_Quit();
  return available;
}

WindowDisplay::SdlVideo::SdlVideo() {
  if (!DisplayNamed()) {
    throw PlayerError("no display to open a window on: neither DISPLAY nor WAYLAND_DISPLAY is set");
  }
  if (!InitVideo()) {
    const std::string reason = SDL_GetError();
    SDL_Quit();
    throw PlayerError("cannot open a window on " + DisplaysNamed() + ": " + reason);
  }
}

WindowDisplay::SdlVideo::~SdlVideo() {
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
}

void WindowDisplay::Destroy::operator()(SDL_Window* window) const {
  SDL_DestroyWindow(window);
}
void WindowDisplay::Destroy::operator()(SDL_Renderer* renderer) const {
  SDL_DestroyRenderer(renderer);
}
void WindowDisplay::Destroy::operator()(SDL_Texture* texture) const {
  SDL_DestroyTexture(texture);
}

WindowDisplay::WindowDisplay(int scale, bool fullscreen) {
  // A starting size the screen cannot hold would only be cut by the window manager.
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    while (scale > 1 && (kShownWidth * scale > usable.w || kShownHeight * scale > usable.h)) {
      --scale;
    }
  }
  // Hidden until the renderer is chosen: trying OpenGL makes SDL replace the window.
  const Uint32 window_flags =
      SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  window_.reset(SDL_CreateWindow("flumox96", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 kShownWidth * scale, kShownHeight * scale, window_flags));
  if (!window_) Fail("cannot open a window");

  // Presenting in step with the display's retrace keeps the picture from tearing; where
  // the display cannot, presenting at once still works.
  renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_PRESENTVSYNC));
  if (renderer_ && SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr &&
      OpenGlInSoftware(renderer_.get())) {
    renderer_.reset();
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
  }
  if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
  if (!renderer_) Fail("cannot draw in the window");
  SDL_RenderSetLogicalSize(renderer_.get(), kShownWidth, kShownHeight);

  texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888,
                                   SDL_TEXTUREACCESS_STREAMING, Frame::kWidth, Frame::kHeight));
  if (!texture_) Fail("cannot draw in the window");
  // Each scan line stays a solid band of its colour: no blur between lines or dots.
  SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
  SDL_ShowCursor(fullscreen ? SDL_DISABLE : SDL_ENABLE);
  SDL_ShowWindow(window_.get());
}

WindowDisplay::~WindowDisplay() = default;

void WindowDisplay::Show(const Frame& frame) {
  SDL_UpdateTexture(texture_.get(), nullptr, frame.pixels.data(),
                    Frame::kWidth * static_cast<int>(sizeof frame.pixels[0]));
}

void WindowDisplay::Present() {
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
  SDL_RenderPresent(renderer_.get());
}

void WindowDisplay::ToggleFullscreen() {
  const bool fullscreen = SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_.get(), fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_ShowCursor(fullscreen ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace player
