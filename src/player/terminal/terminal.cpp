#include "player/terminal/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "player/errors.h"
#include "player/terminal/terminal_signals.h"

namespace player {

namespace {

constexpr std::string_view kHideCursor = "\x1b[?25l";
// An update cut short may have left synchronized output on.
constexpr std::string_view kResetAll = "\x1b[?2026l\x1b[0m\x1b[?25h";

std::string Reason() {
  return std::strerror(errno);
}

// A stop and continue on the way interrupts a call: started in the background, the player
// is stopped in tcsetattr until the shell brings it forward, and the call is then made
// again.
template <typename Call>
int Retried(Call call) {
  int result = 0;
  while ((result = call()) < 0 && errno == EINTR) {
  }
  return result;
}

}  // namespace

Terminal::Terminal() {
  descriptor_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (descriptor_ < 0) {
    throw ProgramError("no terminal to play in (/dev/tty: " + Reason() + "); try --record PATH");
  }
}

Terminal::~Terminal() {
  AbandonPlay("");
  close(descriptor_);
}

TerminalSize Terminal::Size() const {
  winsize size{};
  if (Retried([&] { return ioctl(descriptor_, TIOCGWINSZ, &size); }) != 0) return {};
  return {size.ws_col, size.ws_row};
}

void Terminal::BeginPlay() {
  // When play is continued after an outside stop, the settings saved at the start stay the
  // ones to come back to.
  if (!playing_ && Retried([&] { return tcgetattr(descriptor_, &saved_); }) != 0) {
    throw ProgramError("cannot read the terminal's settings: " + Reason());
  }
  termios play = saved_;
  play.c_lflag &= ~(ICANON | ECHO);
  // Ctrl-C is the break key; NOFLSH keeps what was typed when it comes.
  play.c_lflag |= ISIG | NOFLSH;
  if (Retried([&] { return tcsetattr(descriptor_, TCSANOW, &play); }) != 0) {
    throw ProgramError("cannot set up the terminal: " + Reason());
  }
  playing_ = true;
  Write(kHideCursor);
}

void Terminal::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(descriptor_, bytes.data(), bytes.size());
    if (written >= 0) {
      bytes.remove_prefix(static_cast<size_t>(written));
    } else if (errno == EINTR) {
      ThrowIfEndRequested();
    } else {
      throw ProgramError("cannot write to the terminal: " + Reason());
    }
  }
}

int Terminal::PendingInput() const {
  int count = 0;
  if (Retried([&] { return ioctl(descriptor_, FIONREAD, &count); }) != 0) return 0;
  return count;
}

void Terminal::Sleep(std::chrono::steady_clock::duration timeout, bool until_typed) const {
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(timeout).count();
  if (nanoseconds <= 0) return;
  constexpr long kPerSecond = 1'000'000'000;
  const timespec length{static_cast<time_t>(nanoseconds / kPerSecond),
                        static_cast<long>(nanoseconds % kPerSecond)};
  pollfd typed{descriptor_, POLLIN, 0};
  ppoll(until_typed ? &typed : nullptr, until_typed ? 1 : 0, &length, nullptr);
}

void Terminal::EndPlay(std::string_view farewell) {
  if (!playing_) return;
  playing_ = false;
  std::string bytes(farewell);
  bytes += kResetAll;
  std::string_view rest = bytes;
  while (!rest.empty()) {
    const ssize_t written = write(descriptor_, rest.data(), rest.size());
    if (written > 0) {
      rest.remove_prefix(static_cast<size_t>(written));
    } else if (written < 0 && errno != EINTR) {
      break;
    }
  }
  // TCSANOW, because TCSAFLUSH would throw away the key that ended the show.
  Retried([&] { return tcsetattr(descriptor_, TCSANOW, &saved_); });
}

void Terminal::AbandonPlay(std::string_view farewell) {
  if (!playing_) return;
  fcntl(descriptor_, F_SETFL, fcntl(descriptor_, F_GETFL) | O_NONBLOCK);
  EndPlay(farewell);
  fcntl(descriptor_, F_SETFL, fcntl(descriptor_, F_GETFL) & ~O_NONBLOCK);
}

}  // namespace player
