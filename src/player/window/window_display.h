// The SDL window the intro is shown in: the 720x400 picture at the 4:3 shape of a VGA
// monitor, scaled without blur and letterboxed when the window has another shape.
#pragma once

#include <chrono>
#include <memory>
#include <vector>

#include "platform/emulated/vga/frame.h"
#include "player/errors.h"
#include "player/window/picture_scaler.h"
#include "player/window/x_presenter.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace player {

// Thrown when no display is named, or SDL cannot reach the one named.
struct NoDisplay : ProgramError {
  using ProgramError::ProgramError;
};

class WindowDisplay {
 public:
  // Throws NoDisplay, or ProgramError when no window can be opened on the display.
  WindowDisplay(int scale, bool fullscreen);
  ~WindowDisplay();
  WindowDisplay(const WindowDisplay&) = delete;
  WindowDisplay& operator=(const WindowDisplay&) = delete;

  // Takes the picture that the next Present shows; returns false when it is the one
  // shown already.
  bool Show(const platform::emulated::Frame& frame);
  // Draws the picture; with vertical sync, waits for the display's next retrace.
  void Present();
  // Tells the display that the window lost its contents or changed its size, so that the
  // next picture is drawn whole.
  void Invalidate() { whole_ = true; }
  void ToggleFullscreen();
  // Returns the time between two refreshes of the display the window opened on: of its mode, or of
  // 60 Hz when the display does not say.
  std::chrono::steady_clock::duration Refresh() const { return refresh_; }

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

  void UseRenderer();
  bool ShowInImage(const platform::emulated::Frame& frame);

  SdlVideo video_;
  std::unique_ptr<SDL_Window, Destroy> window_;
  // With a graphics processor, the renderer scales the picture from a texture of the
  // frame's size.
  std::unique_ptr<SDL_Renderer, Destroy> renderer_;
  std::unique_ptr<SDL_Texture, Destroy> texture_;
  presentation::LineChanges uploaded_;
  std::vector<presentation::RowSpan> upload_lines_;
  // Without one, on X, the picture is scaled into an image the X server copies into the
  // window.
  std::unique_ptr<XPresenter> presenter_;
  PictureScaler scaler_;
  // The window's size and where the last picture went in it. A picture placed otherwise is
  // drawn whole.
  int window_width_ = 0;
  int window_height_ = 0;
  Placement drawn_at_;
  bool whole_ = true;
  // The rows the last frame changed, and those changed since the last Present.
  std::vector<presentation::RowSpan> drawn_rows_;
  std::vector<presentation::RowSpan> changed_;
  bool changed_whole_ = false;
  std::chrono::steady_clock::duration refresh_{};
};

}  // namespace player
