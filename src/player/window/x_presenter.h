// Puts the window's picture on an X server without waiting on it, for windows that have no
// graphics processor to scale the picture. The picture is drawn in an image in memory the
// server shares (MIT-SHM) and the server copies the rows that changed into the window. The
// requests go on a connection of the presenter's own, so that the server's word that it has
// copied an image comes to the presenter alone; the image is drawn in again only after that
// word, which by the next refresh has long come. A server that cannot share memory (over a
// network) gets the rows in the requests themselves, which need no word back.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "player/window/picture_scaler.h"
#include "presentation/line_changes.h"

struct SDL_Window;

namespace player {

class XPresenter {
 public:
  // Returns none where the window is not on an X server, or its pixels are not 32-bit
  // 0x00RRGGBB words.
  static std::unique_ptr<XPresenter> ForWindow(SDL_Window* window);
  ~XPresenter();
  XPresenter(const XPresenter&) = delete;
  XPresenter& operator=(const XPresenter&) = delete;

  // Returns the image of `width` x `height` pixels, rows `width` apart, to draw the picture
  // in, once the server has copied the last one put; an image of another size is new, and
  // holds nothing yet.
  uint32_t* Image(int width, int height);
  // Has the server copy the image's rows `rows` into the window at `at`; with `whole`, every
  // row, and the rest of the window, `window_width` x `window_height`, is made black.
  void Put(int window_width, int window_height, const Placement& at,
           const std::vector<presentation::RowSpan>& rows, bool whole);

 private:
  struct Connection;
  explicit XPresenter(std::unique_ptr<Connection> connection);
  void Release();
  void WaitForCopy();

  std::unique_ptr<Connection> connection_;
};

}  // namespace player
