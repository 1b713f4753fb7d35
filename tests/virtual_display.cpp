/*
 * Runs a private X server with a window manager for tests, and drives it through command-line
 * tools. The constructor returns only once the server has reported its display number and the
 * window manager has announced itself, or else throws. The other methods start their tools with
 * that display in the environment and read the answers from the tools' text output or, for a
 * screenshot, from a PNG file.
 */
#include "virtual_display.h"

#include <poll.h>
#include <unistd.h>

#include <sstream>
#include <stdexcept>
#include <thread>

namespace testing_support {

using namespace std::chrono_literals;

VirtualDisplay::VirtualDisplay(int width, int height) {
  // Xvfb picks a free display number itself and writes it to descriptor 3.
  int number_pipe[2];
  if (pipe(number_pipe) != 0) throw std::runtime_error("cannot make a pipe");
  ChildOptions server_options;
  server_options.descriptor_3 = number_pipe[1];
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  server_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten",
                               "tcp", "-noreset"},
      server_options);
  // With the parent's copy of the write end closed, a server that exits early ends the pipe, so
  // the loop below stops at once instead of waiting out its timeout.
  close(number_pipe[1]);
  std::string number;
  pollfd ready{number_pipe[0], POLLIN, 0};
  char character = 0;
  // The 10 seconds apply to each byte, not to the whole number. The newline marks the number as
  // complete: "99" and a newline give the name ":99".
  while (poll(&ready, 1, 10000) > 0 && read(number_pipe[0], &character, 1) == 1 &&
         character != '\n') {
    number += character;
  }
  close(number_pipe[0]);
  if (number.empty()) throw std::runtime_error("Xvfb did not start: " + server_->StandardError());
  name_ = ":" + number;

  window_manager_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"openbox", "--sm-disable"}, OnDisplay());
  // The window manager is in charge once it names itself on the root window.
  const auto end = std::chrono::steady_clock::now() + 10s;
  // The time limit is checked only between probes, so a slow xprop call can stretch the wait
  // beyond 10 seconds.
  while (Run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") ==
         std::string::npos) {
    if (std::chrono::steady_clock::now() > end || !window_manager_->Running()) {
      throw std::runtime_error("openbox did not start: " + window_manager_->StandardError());
    }
    std::this_thread::sleep_for(20ms);
  }
}

// The window manager is a client of the server, so it goes first, while its display still exists.
VirtualDisplay::~VirtualDisplay() {
  window_manager_.reset();
  server_.reset();
}

// WAYLAND_DISPLAY is passed without a value so that programs able to use Wayland choose this X
// display.
ChildOptions VirtualDisplay::OnDisplay(ChildOptions options) const {
  options.environment.emplace_back("DISPLAY", name_);
  options.environment.emplace_back("WAYLAND_DISPLAY", std::nullopt);
  return options;
}

std::string VirtualDisplay::Run(const std::vector<std::string>& arguments) const {
  return RunToEnd(arguments, OnDisplay(), 30s).output;
}

// The name is matched as a regular expression anchored at both ends, so a longer title containing
// it does not count. Gives nothing if the time runs out or the owner exits first.
std::optional<std::string> VirtualDisplay::WaitForWindow(const std::string& name,
                                                         ChildProcess& owner,
                                                         std::chrono::milliseconds timeout) const {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end && owner.Running()) {
    std::istringstream windows(
        Run({"xdotool", "search", "--onlyvisible", "--name", "^" + name + "$"}));
    std::string window;
    // Empty output means no match yet; of several matches the first id is taken.
    if (windows >> window) return window;
    std::this_thread::sleep_for(20ms);
  }
  return std::nullopt;
}

Geometry VirtualDisplay::WindowGeometry(const std::string& window) const {
  std::istringstream lines(Run({"xdotool", "getwindowgeometry", "--shell", window}));
  Geometry geometry;
  std::string line;
  while (std::getline(lines, line)) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals);
    // The conversion comes before the key is looked at, so every line with an equals sign needs a
    // numeric value, or stoi throws.
    const int value = std::stoi(line.substr(equals + 1));
    if (key == "X") geometry.x = value;
    if (key == "Y") geometry.y = value;
    if (key == "WIDTH") geometry.width = value;
    if (key == "HEIGHT") geometry.height = value;
  }
  return geometry;
}

Picture VirtualDisplay::Screenshot(const std::string& png_name) const {
  // An unnamed screenshot goes to a temporary file, with the process id keeping parallel test
  // processes apart, and is deleted after reading; a named one stays on disk.
  const std::string path =
      png_name.empty() ? "/tmp/flumox96-screen-" + std::to_string(getpid()) + ".png" : png_name;
  Run({"import", "-window", "root", "png24:" + path});
  Picture picture = ReadPng(path);
  if (png_name.empty()) unlink(path.c_str());
  return picture;
}

}  // namespace testing_support
