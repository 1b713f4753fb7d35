#include "helpers/virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "helpers/required_programs.h"

namespace testing_support {

using namespace std::chrono_literals;

namespace {

// Where an X server on display `number` keeps its lock file and its socket: fixed by X,
// whatever TMPDIR says.
std::string LockFile(const std::string& number) {
  return "/tmp/.X" + number + "-lock";
}
std::string SocketFile(const std::string& number) {
  return "/tmp/.X11-unix/X" + number;
}

// Whether something answers on the display's socket, in the file system or in the
// abstract namespace, where a server whose lock file this process cannot see may listen.
bool Answers(const std::string& number) {
  for (const bool abstract : {false, true}) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = SocketFile(number);
    std::memcpy(address.sun_path + (abstract ? 1 : 0), path.data(), path.size());
    const socklen_t length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + (abstract ? 1 : 0));
    const int client = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool connected =
        connect(client, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    close(client);
    if (connected) return true;
  }
  return false;
}

}  // namespace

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
  close(number_pipe[1]);
  std::string number;
  pollfd ready{number_pipe[0], POLLIN, 0};
  char character = 0;
  while (poll(&ready, 1, 10000) > 0 && read(number_pipe[0], &character, 1) == 1 &&
         character != '\n') {
    number += character;
  }
  close(number_pipe[0]);
  if (number.empty()) {
    const std::string error = server_->StandardError();
    StopServer();
    throw std::runtime_error("Xvfb did not start: " + error);
  }
  number_ = number;
  name_ = ":" + number;

  // The first key sent through XTEST moves the server's keyboard over to XTEST's own device,
  // and the server tells every client of a new keyboard. openbox answers by letting go of all
  // its key bindings and grabbing them again one at a time, each after a round trip: a key
  // pressed meanwhile (the F4 of Alt-F4 comes 12 ms after its Alt, which set it off) reaches
  // the focused window, and no window is closed. A key sent before openbox starts makes the
  // move while no window manager listens (the server, kept by -noreset, keeps the keyboard
  // when this client leaves), and openbox reads the keyboard as it then stays.
  Run({"xdotool", "key", "shift"});

  // openbox names itself on the root window as soon as it takes the screen, but goes on
  // starting for a while, and what is asked of it in that time is lost: a window asked to be
  // mapped then is never mapped, and Alt-F4 pressed then never closes a window. On a loaded
  // machine (a package's build running the tests in parallel) that time is long enough for a
  // player to open its window in it, even after the command given with --startup has run.
  // Only openbox's running event loop answers a request for one desktop instead of the four
  // it sets up, so the request is made until the root window says one.
  window_manager_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"openbox", "--sm-disable"}, OnDisplay());
  const auto end = std::chrono::steady_clock::now() + 10s;
  for (;;) {
    Run({"xdotool", "set_num_desktops", "1"});
    if (Run({"xprop", "-root", "_NET_NUMBER_OF_DESKTOPS"}).ends_with("= 1\n")) break;
    if (std::chrono::steady_clock::now() > end || !window_manager_->Running()) {
      const std::string error = window_manager_->StandardError();
      window_manager_.reset();
      StopServer();
      throw std::runtime_error("openbox did not start: " + error);
    }
    std::this_thread::sleep_for(20ms);
  }
}

std::string VirtualDisplay::MissingPrograms() {
  return testing_support::MissingPrograms({"Xvfb", "openbox", "xprop", "xdotool", "import"});
}

void VirtualDisplay::SignalWindowManager(int signal) const {
  window_manager_->Signal(signal);
}

VirtualDisplay::~VirtualDisplay() {
  window_manager_.reset();
  StopServer();
}

void VirtualDisplay::StopServer() {
  // Ended by SIGTERM the server removes its socket and lock file. One that had to be killed
  // leaves both: they are removed while the lock still names that server, so that a server
  // that has since taken the number keeps its own.
  const std::string server = std::to_string(server_->Id());
  server_->Signal(SIGTERM);
  server_->Wait(5s);
  server_.reset();
  if (number_.empty()) return;
  std::string owner;
  std::ifstream(LockFile(number_)) >> owner;
  if (owner == server) {
    unlink(SocketFile(number_).c_str());
    unlink(LockFile(number_).c_str());
  }
}

ChildOptions VirtualDisplay::OnDisplay(ChildOptions options) const {
  options.environment.emplace_back("DISPLAY", name_);
  options.environment.emplace_back("WAYLAND_DISPLAY", std::nullopt);
  return options;
}

std::string VirtualDisplay::Run(const std::vector<std::string>& arguments) const {
  return RunToEnd(arguments, OnDisplay(), 30s).output;
}

std::optional<std::string> VirtualDisplay::WaitForWindow(const std::string& name,
                                                         ChildProcess& owner,
                                                         std::chrono::milliseconds timeout) const {
  const ProgressDeadline deadline(owner, timeout);
  while (!deadline.Passed() && owner.Running()) {
    std::istringstream windows(
        Run({"xdotool", "search", "--onlyvisible", "--name", "^" + name + "$"}));
    std::string window;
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
    const int value = std::stoi(line.substr(equals + 1));
    if (key == "X") geometry.x = value;
    if (key == "Y") geometry.y = value;
    if (key == "WIDTH") geometry.width = value;
    if (key == "HEIGHT") geometry.height = value;
  }
  return geometry;
}

Picture VirtualDisplay::Screenshot(const std::string& png_name) const {
  const char* kept_in = std::getenv("FLUMOX_TEST_SCREENSHOTS");
  const std::string path = png_name.empty() || kept_in == nullptr || *kept_in == '\0'
                               ? folder_ / "screen.png"
                               : std::string(kept_in) + "/" + png_name;
  Run({"import", "-window", "root", "png24:" + path});
  return ReadPng(path);
}

UnservedDisplay::UnservedDisplay() {
  // X servers look for a free number from 0 up: from 1000 on the numbers are seldom taken.
  for (int number = 1000; number < 2000; ++number) {
    const std::string name = std::to_string(number);
    const int lock = open(LockFile(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
    if (lock < 0) continue;
    // The format of an X server's lock file: the process id in ten columns.
    char owner[12];
    std::snprintf(owner, sizeof owner, "%10d\n", static_cast<int>(getpid()));
    const bool written = write(lock, owner, 11) == 11;
    close(lock);
    if (written && !Answers(name)) {
      name_ = ":" + name;
      lock_ = LockFile(name);
      return;
    }
    unlink(LockFile(name).c_str());
  }
  throw std::runtime_error("no free display number to hold");
}

UnservedDisplay::~UnservedDisplay() {
  unlink(lock_.c_str());
}

}  // namespace testing_support
