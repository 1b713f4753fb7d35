#include "player/window/x_presenter.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>

namespace player {

namespace {

// Set when the server refuses the shared memory, as one over a network must.
bool SharingRefused = false;

int NoteSharingRefused(Display*, XErrorEvent*) {
  SharingRefused = true;
  return 0;
}

constexpr int kNativeByteOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;

// Whether the server keeps pixels of this depth in 32 bits.
bool ThirtyTwoBitsAPixel(Display* display, int depth) {
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  bool found = false;
  for (int at = 0; at < count; ++at) {
    found = found || (formats[at].depth == depth && formats[at].bits_per_pixel == 32);
  }
  if (formats != nullptr) XFree(formats);
  return found;
}

}  // namespace

struct XPresenter::Connection {
  Display* display = nullptr;
  Window window = 0;
  Visual* visual = nullptr;
  int depth = 0;
  GC gc = nullptr;
  // Whether images are shared with the server, and the type of the event that says it has
  // copied one.
  bool shared = false;
  int copied_event = 0;
  XImage* image = nullptr;
  XShmSegmentInfo segment{};
  // The image's pixels where none are shared.
  std::vector<uint32_t> pixels;
  // Whether the server has yet to say that it copied the shared image last put.
  bool copying = false;
};

std::unique_ptr<XPresenter> XPresenter::ForWindow(SDL_Window* window) {
  SDL_SysWMinfo info{};
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  auto connection = std::make_unique<Connection>();
  connection->display = XOpenDisplay(DisplayString(info.info.x11.display));
  if (connection->display == nullptr) return nullptr;
  Display* display = connection->display;
  connection->window = info.info.x11.window;
  XWindowAttributes attributes{};
  const bool rgb_words =
      XGetWindowAttributes(display, connection->window, &attributes) &&
      (attributes.visual->c_class == TrueColor || attributes.visual->c_class == DirectColor) &&
      attributes.visual->red_mask == 0xFF0000 && attributes.visual->green_mask == 0xFF00 &&
      attributes.visual->blue_mask == 0xFF && ThirtyTwoBitsAPixel(display, attributes.depth);
  if (!rgb_words) {
    XCloseDisplay(display);
    return nullptr;
  }
  connection->visual = attributes.visual;
  connection->depth = attributes.depth;
  // Black is pixel 0 of these visuals (SDL gives a direct colour one the identity colour
  // map); copying an image makes no exposures to report.
  XGCValues values{};
  values.foreground = 0;
  values.graphics_exposures = False;
  connection->gc =
      XCreateGC(display, connection->window, GCForeground | GCGraphicsExposures, &values);
  // The server reads a shared image's words in its own byte order.
  connection->shared = XShmQueryExtension(display) && ImageByteOrder(display) == kNativeByteOrder;
  connection->copied_event = XShmGetEventBase(display) + ShmCompletion;
  return std::unique_ptr<XPresenter>(new XPresenter(std::move(connection)));
}

XPresenter::XPresenter(std::unique_ptr<Connection> connection)
    : connection_(std::move(connection)) {}

XPresenter::~XPresenter() {
  Release();
  XFreeGC(connection_->display, connection_->gc);
  XCloseDisplay(connection_->display);
}

void XPresenter::Release() {
  Connection& c = *connection_;
  if (c.image == nullptr) return;
  if (c.shared) {
    // The server lets go of the memory in the order of the requests, after any copy from it.
    XShmDetach(c.display, &c.segment);
    XSync(c.display, False);
    shmdt(c.segment.shmaddr);
    c.copying = false;
  }
  // The pixels are not Xlib's to free.
  c.image->data = nullptr;
  XDestroyImage(c.image);
  c.image = nullptr;
}

void XPresenter::WaitForCopy() {
  Connection& c = *connection_;
  if (!c.copying) return;
  XEvent event;
  XIfEvent(
      c.display, &event,
      [](Display*, XEvent* event, XPointer type) {
        return event->type == *reinterpret_cast<int*>(type) ? True : False;
      },
      reinterpret_cast<XPointer>(&c.copied_event));
  c.copying = false;
}

uint32_t* XPresenter::Image(int width, int height) {
  Connection& c = *connection_;
  WaitForCopy();
  if (c.image != nullptr && c.image->width == width && c.image->height == height) {
    return reinterpret_cast<uint32_t*>(c.image->data);
  }
  Release();
  const size_t bytes = static_cast<size_t>(width) * height * sizeof(uint32_t);
  if (c.shared) {
    c.segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    c.segment.shmaddr = c.segment.shmid < 0
                            ? reinterpret_cast<char*>(-1)
                            : static_cast<char*>(shmat(c.segment.shmid, nullptr, 0));
    c.segment.readOnly = False;
    SharingRefused = c.segment.shmaddr == reinterpret_cast<char*>(-1);
    if (!SharingRefused) {
      XErrorHandler previous = XSetErrorHandler(NoteSharingRefused);
      XShmAttach(c.display, &c.segment);
      XSync(c.display, False);
      XSetErrorHandler(previous);
    }
    // Removed now, the memory goes when both sides have let go of it, whatever happens.
    if (c.segment.shmid >= 0) shmctl(c.segment.shmid, IPC_RMID, nullptr);
    if (!SharingRefused) {
      c.image = XShmCreateImage(c.display, c.visual, c.depth, ZPixmap, c.segment.shmaddr,
                                &c.segment, width, height);
      if (c.image != nullptr) return reinterpret_cast<uint32_t*>(c.image->data);
      XShmDetach(c.display, &c.segment);
      XSync(c.display, False);
    }
    if (c.segment.shmaddr != reinterpret_cast<char*>(-1)) shmdt(c.segment.shmaddr);
    c.shared = false;
  }
  c.pixels.assign(bytes / sizeof(uint32_t), 0);
  c.image = XCreateImage(c.display, c.visual, c.depth, ZPixmap, 0,
                         reinterpret_cast<char*>(c.pixels.data()), width, height, 32,
                         width * static_cast<int>(sizeof(uint32_t)));
  // Xlib turns the words into the server's byte order as it sends them.
  c.image->byte_order = kNativeByteOrder;
  return c.pixels.data();
}

void XPresenter::Put(int window_width, int window_height, const Placement& at,
                     const std::vector<presentation::RowSpan>& rows, bool whole) {
  Connection& c = *connection_;
  if (c.image == nullptr) return;
  if (whole) {
    // The bands above and below the picture, then those to its left and right.
    const auto band = [](int x, int y, int width, int height) {
      return XRectangle{static_cast<short>(x), static_cast<short>(y),
                        static_cast<unsigned short>(std::max(0, width)),
                        static_cast<unsigned short>(std::max(0, height))};
    };
    XRectangle around[] = {
        band(0, 0, window_width, at.y),
        band(0, at.y + at.height, window_width, window_height - at.y - at.height),
        band(0, at.y, at.x, at.height),
        band(at.x + at.width, at.y, window_width - at.x - at.width, at.height),
    };
    XFillRectangles(c.display, c.window, c.gc, around, 4);
  }
  const std::vector<presentation::RowSpan> all{{0, at.height}};
  const std::vector<presentation::RowSpan>& spans = whole ? all : rows;
  for (size_t at_span = 0; at_span < spans.size(); ++at_span) {
    const presentation::RowSpan span = spans[at_span];
    const unsigned int count = static_cast<unsigned int>(span.end - span.first);
    if (c.shared) {
      // Only the last copy of the picture need say when it is done: the server copies in
      // the order asked.
      const bool last = at_span + 1 == spans.size();
      XShmPutImage(c.display, c.window, c.gc, c.image, 0, span.first, at.x, at.y + span.first,
                   at.width, count, last ? True : False);
      c.copying = c.copying || last;
    } else {
      XPutImage(c.display, c.window, c.gc, c.image, 0, span.first, at.x, at.y + span.first,
                at.width, count);
    }
  }
  XFlush(c.display);
}

}  // namespace player
