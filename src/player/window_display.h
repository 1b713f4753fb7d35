// The SDL window the intro is shown in: the 720x400 picture at the 4:3 shape of a VGA
// monitor, scaled without blur and letterboxed when the window has another shape.
#pragma once

#include <memory>

#include "platform/emulated/renderer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace player {

// True when a window can be opened: a display is named and SDL can reach it.
bool DisplayAvailable();

class WindowDisplay {
 public:
  // Throws PlayerError when no window can be opened.
  WindowDisplay(int scale, bool fullscreen);
  ~WindowDisplay();
  WindowDisplay(const WindowDisplay&) = delete;
  WindowDisplay& operator=(const WindowDisplay&) = delete;

  // Takes the picture that the next Present shows.
  void Show(const platform::emulated::Frame& frame);
  // Draws the picture; with vertical sync, waits for the display's next retrace.
  void Present();
  void ToggleFullscreen();

 private:
  struct SdlVideo {
    SdlVideo();
    ~SdlVideo();
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;
  };

  struct Destroy {
    void operator()(SDL_Window* window) const;
    void operator()(SDL_Renderer* renderer) const;
    void operator()(SDL_Texture* texture) const;
  };

  SdlVideo video_;
  std::unique_ptr<SDL_Window, Destroy> window_;
  std::unique_ptr<SDL_Renderer, Destroy> renderer_;
  std::unique_ptr<SDL_Texture, Destroy> texture_;
};

}  // namespace player
