// Start-up time of a program with a window, the window player or DOSBox: launches it and
// watches the X server until a window whose name begins with the name given shows its first
// lit pixel in its top-left corner (the prompt of the PC's start screen), then prints the
// milliseconds from launch and ends the program.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

Window FindWindow(Display* display, Window window, const char* name) {
  char* window_name = nullptr;
  if (XFetchName(display, window, &window_name) && window_name != nullptr) {
    const bool match = std::strncmp(window_name, name, std::strlen(name)) == 0;
    XFree(window_name);
    if (match) return window;
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int at = 0; at < count && found == 0; ++at)
    found = FindWindow(display, children[at], name);
  if (children != nullptr) XFree(children);
  return found;
}

// Whether any pixel of the window's top-left corner, where the prompt stands, is lit.
bool ShowsPicture(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
    return false;
  const int width = std::min(attributes.width, 160), height = std::min(attributes.height, 60);
  XImage* image = XGetImage(display, window, 0, 0, width, height, AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  bool lit = false;
  for (int y = 0; y < height && !lit; ++y) {
    for (int x = 0; x < width && !lit; ++x) lit = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
  }
  XDestroyImage(image);
  return lit;
}

int IgnoreErrors(Display*, XErrorEvent*) {
  return 0;
}  // windows come and go while we look

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: first_picture WINDOW_NAME PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  const char* name = argv[1];
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "first_picture: no X display\n");
    return 1;
  }
  XSetErrorHandler(IgnoreErrors);
  // A window of a player that was just ended can still be on the screen for a moment, and
  // would be taken for the new player's first picture.
  const auto gone_by = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (FindWindow(display, DefaultRootWindow(display), name) != 0) {
    if (std::chrono::steady_clock::now() > gone_by) {
      std::fprintf(stderr, "first_picture: another %s window stays on the screen\n", name);
      return 1;
    }
    XSync(display, False);
  }
  const auto start = std::chrono::steady_clock::now();
  const pid_t player = fork();
  if (player == 0) {
    // A group of its own, so that whatever the program starts ends with it; its words are
    // not the measurement's.
    setpgid(0, 0);
    const int nothing = open("/dev/null", O_WRONLY);
    dup2(nothing, STDOUT_FILENO);
    dup2(nothing, STDERR_FILENO);
    execv(argv[2], argv + 2);
    _exit(127);
  }
  double milliseconds = -1;
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
    const Window window = FindWindow(display, DefaultRootWindow(display), name);
    if (window != 0 && ShowsPicture(display, window)) {
      milliseconds =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count();
      break;
    }
  }
  // A program that does not end on the request (DOSBox, at times) is ended outright.
  kill(-player, SIGTERM);
  const auto asked_at = std::chrono::steady_clock::now();
  while (waitpid(player, nullptr, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() - asked_at > std::chrono::seconds(2)) {
      kill(-player, SIGKILL);
      waitpid(player, nullptr, 0);
      break;
    }
    usleep(10000);
  }
  XCloseDisplay(display);
  if (milliseconds < 0) {
    std::fprintf(stderr, "first_picture: no picture within 10 s\n");
    return 1;
  }
  std::printf("%.1f\n", milliseconds);
  return 0;
}
