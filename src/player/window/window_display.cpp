#include "player/window/window_display.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <SDL_syswm.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "player/display_environment.h"

namespace player {

namespace {

using platform::emulated::Frame;

// A VGA monitor shows the 400 lines of text mode over the height a 4:3 tube gives 720
// dots: 720x540 at scale 1.
constexpr int kShownWidth = Frame::kWidth;
constexpr int kShownHeight = Frame::kWidth * 3 / 4;

// SDL connects to the session's message bus as it starts, for the screen saver and input
// methods. Where the session has none (no address, and no bus in the user's runtime folder),
// libdbus would start one through dbus-launch, which costs the start-up some milliseconds
// and serves the window nothing: the bus is then named as disabled.
void KeepFromLaunchingABus() {
  if (VariableSet("DBUS_SESSION_BUS_ADDRESS")) return;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && *runtime != '\0' &&
      access((std::string(runtime) + "/bus").c_str(), F_OK) == 0) {
    return;
  }
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

// SDL opens an X input method as it starts, which reads the locale's table of compose
// sequences (some thousands of lines, a good part of the start-up) and may connect to an
// input method server. The keys reach the model as keys and no text is typed, so the
// method is told to be the plain local one, with no sequences.
void KeepFromSettingUpTextInput() {
  setenv("XMODIFIERS", "@im=none", 1);
  setenv("XCOMPOSEFILE", "/dev/null", 1);
}

// SDL is to use only the displays the environment names: when the X server named is gone,
// SDL would otherwise go on to the console's graphics device and play there, unseen.
bool InitVideo() {
  if (SDL_GetHint(SDL_HINT_VIDEODRIVER) == nullptr) {
    const char* drivers = !VariableSet("WAYLAND_DISPLAY") ? "x11"
                          : VariableSet("DISPLAY")        ? "x11,wayland"
                                                          : "wayland";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers);
  }
  KeepFromLaunchingABus();
  KeepFromSettingUpTextInput();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // The keys reach the model as keys: no text is typed, so no input method need follow it.
  SDL_StopTextInput();
  return true;
}

// OpenGL drawn by the processor (llvmpipe and its kind, where there is no graphics driver or
// under a virtual X server) costs several times what scaling this one picture into the
// window's surface does.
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

// OpenGL on X reaches a graphics processor only through the server's direct rendering
// (DRI3, DRI2, or NVIDIA's own GLX). A server without any, as a virtual one, leaves it to
// the processor, and merely loading that (llvmpipe on LLVM) takes some 50 MB.
bool XServerRendersDirect(SDL_Window* window) {
  SDL_SysWMinfo info{};
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  int opcode = 0;
  int first_event = 0;
  int first_error = 0;
  for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
    if (XQueryExtension(info.info.x11.display, extension, &opcode, &first_event, &first_error)) {
      return true;
    }
  }
  return false;
}

std::chrono::steady_clock::duration RefreshOf(SDL_Window* window) {
  constexpr int kUsualHz = 60;
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window);
  const bool known = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0;
  const int hz = known && mode.refresh_rate > 0 ? mode.refresh_rate : kUsualHz;
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(1.0 / hz));
}

// How long a window manager may take to map the window once asked.
constexpr std::chrono::seconds kMapWait{10};

// SDL shows an X window by asking for the map and then waiting for it with no end: under a
// window manager that never takes the request (one that has not finished starting, or has
// hung) the player would sleep for ever with no window and no word. So the map is asked for
// here and waited for at most kMapWait; once the window is mapped, SDL's own show returns at
// once.
void MapXWindow(SDL_Window* window) {
  SDL_SysWMinfo info{};
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  const Window x_window = info.info.x11.window;
  XMapRaised(display, x_window);
  XFlush(display);
  const auto end = std::chrono::steady_clock::now() + kMapWait;
  XWindowAttributes attributes{};
  while (XGetWindowAttributes(display, x_window, &attributes) != 0 &&
         attributes.map_state == IsUnmapped) {
    if (std::chrono::steady_clock::now() > end) {
      throw ProgramError("the window was not shown: the window manager did not map it within " +
                         std::to_string(kMapWait.count()) + " seconds");
    }
    SDL_Delay(10);
  }
}

[[noreturn]] void Fail(const std::string& what) {
  throw ProgramError(what + ": " + SDL_GetError());
}

}  // namespace

WindowDisplay::SdlVideo::SdlVideo() {
  if (!DisplayNamed()) {
    throw NoDisplay("no display to open a window on: neither DISPLAY nor WAYLAND_DISPLAY is set");
  }
  if (!InitVideo()) {
    const std::string reason = SDL_GetError();
    SDL_Quit();
    throw NoDisplay("cannot open a window on " + DisplaysNamed() + ": " + reason);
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
  // The window stays hidden until the renderer is chosen, because trying OpenGL makes SDL
  // replace the window.
  const Uint32 window_flags =
      SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  window_.reset(SDL_CreateWindow("flumox96", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 kShownWidth * scale, kShownHeight * scale, window_flags));
  if (!window_) Fail("cannot open a window");

  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool driver_chosen = driver != nullptr && *driver != '\0';
  if (driver_chosen || XServerRendersDirect(window_.get())) {
    // Presenting in step with the display's retrace keeps the picture from tearing; where
    // the display cannot, presenting at once still works.
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_PRESENTVSYNC));
    if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
    if (renderer_ && !driver_chosen && OpenGlInSoftware(renderer_.get())) renderer_.reset();
  }
  if (!renderer_) {
    presenter_ = XPresenter::ForWindow(window_.get());
    // Elsewhere (Wayland, an X server of other pixels) any renderer SDL has will do.
    if (!presenter_) {
      renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
      if (!renderer_) Fail("cannot draw in the window");
    }
  }
  if (renderer_) UseRenderer();
  refresh_ = RefreshOf(window_.get());
  SDL_ShowCursor(fullscreen ? SDL_DISABLE : SDL_ENABLE);
  MapXWindow(window_.get());
  SDL_ShowWindow(window_.get());
}

WindowDisplay::~WindowDisplay() = default;

void WindowDisplay::UseRenderer() {
  SDL_RenderSetLogicalSize(renderer_.get(), kShownWidth, kShownHeight);
  texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888,
                                   SDL_TEXTUREACCESS_STREAMING, Frame::kWidth, Frame::kHeight));
  if (!texture_) Fail("cannot draw in the window");
  // Each scan line stays a solid band of its colour: no blur between lines or dots.
  SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
}

bool WindowDisplay::Show(const Frame& frame) {
  if (presenter_) return ShowInImage(frame);
  // The texture keeps what it was given: only the scan lines drawn since go up to it.
  uploaded_.Take(frame, whole_, upload_lines_);
  whole_ = false;
  for (const presentation::RowSpan lines : upload_lines_) {
    const SDL_Rect rect{0, lines.first, Frame::kWidth, lines.end - lines.first};
    SDL_UpdateTexture(texture_.get(), &rect, &frame.pixels[lines.first * Frame::kWidth],
                      Frame::kWidth * static_cast<int>(sizeof frame.pixels[0]));
  }
  return !upload_lines_.empty();
}

bool WindowDisplay::ShowInImage(const Frame& frame) {
  SDL_GetWindowSize(window_.get(), &window_width_, &window_height_);
  const Placement placement = PlacePicture(window_width_, window_height_);
  const bool whole = whole_ || placement != drawn_at_;
  uint32_t* image = presenter_->Image(placement.width, placement.height);
  scaler_.Draw(frame, image, placement.width, placement.width, placement.height, whole,
               drawn_rows_);
  changed_.insert(changed_.end(), drawn_rows_.begin(), drawn_rows_.end());
  drawn_at_ = placement;
  whole_ = false;
  changed_whole_ = changed_whole_ || whole;
  return changed_whole_ || !changed_.empty();
}

void WindowDisplay::Present() {
  if (renderer_) {
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
    SDL_RenderPresent(renderer_.get());
    return;
  }
  if (changed_whole_ || !changed_.empty()) {
    presenter_->Put(window_width_, window_height_, drawn_at_, changed_, changed_whole_);
  }
  changed_.clear();
  changed_whole_ = false;
}

void WindowDisplay::ToggleFullscreen() {
  const bool fullscreen = SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_.get(), fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_ShowCursor(fullscreen ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace player
