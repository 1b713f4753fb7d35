// An X server of the test's own (Xvfb on a free display number) with a window manager,
// and what a user does on it: find a window, press keys, look at the screen. The server
// is ended so that it removes its socket and lock file, and whatever it left is removed.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "helpers/child_process.h"
#include "helpers/picture.h"

namespace testing_support {

class VirtualDisplay {
 public:
  VirtualDisplay(int width, int height);
  ~VirtualDisplay();
  // Nothing when the programs a virtual display runs are installed; otherwise which are not,
  // for a test to skip with.
  static std::string MissingPrograms();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // Options that put a child on this display.
  ChildOptions OnDisplay(ChildOptions options = {}) const;
  // Runs an X client (xdotool, import) to its end; returns its standard output.
  std::string Run(const std::vector<std::string>& arguments) const;

  // The window with this name, once it is mapped; nothing if none appears in time or
  // the program stops first.
  std::optional<std::string> WaitForWindow(const std::string& name, ChildProcess& owner,
                                           std::chrono::milliseconds timeout) const;
  Geometry WindowGeometry(const std::string& window) const;
  // The whole screen. With a name, and a folder named by FLUMOX_TEST_SCREENSHOTS, it is
  // also saved there as a PNG file of that name, for a person to look at.
  Picture Screenshot(const std::string& png_name = "") const;
  // Sends the window manager a signal: SIGSTOP keeps it from handling any request, as a
  // window manager that hangs does, and SIGCONT lets it go on.
  void SignalWindowManager(int signal) const;

 private:
  void StopServer();

  std::string number_;
  std::string name_;
  TemporaryFolder folder_;
  std::unique_ptr<ChildProcess> server_;
  std::unique_ptr<ChildProcess> window_manager_;
};

// A display name that no X server serves while this lives: its number is held by a lock
// file of this process, which keeps any X server from taking it.
class UnservedDisplay {
 public:
  UnservedDisplay();
  ~UnservedDisplay();
  UnservedDisplay(const UnservedDisplay&) = delete;
  UnservedDisplay& operator=(const UnservedDisplay&) = delete;
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
  std::string lock_;
};

}  // namespace testing_support
