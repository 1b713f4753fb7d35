// Programs under test run as child processes: arguments, environment and limits set,
// output captured, waited for with a timeout, and never left running.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct ChildOptions {
  // Variables to set over the test's own environment; one given with no value is removed.
  std::vector<std::pair<std::string, std::optional<std::string>>> environment;
  std::string working_folder;
  // Writes past this size fail with EFBIG, as on a full disk; SIGXFSZ is ignored so that
  // the child is not killed instead.
  std::optional<uint64_t> file_size_limit;
  // Standard error goes to a pseudo-terminal of 80x25 instead of a file.
  bool error_to_terminal = false;
  // The child gets this descriptor as its descriptor 3.
  int descriptor_3 = -1;
  // When the test runs as root, the child runs as the user nobody, for whom permissions
  // hold as for any user; otherwise it runs as the test does.
  bool unprivileged = false;
};

class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& arguments, const ChildOptions& options = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The exit code (128 + the signal for one that killed it), or nothing if it is still
  // running when the timeout passes.
  std::optional<int> Wait(std::chrono::milliseconds timeout);
  bool Running();
  void Signal(int signal);
  pid_t Id() const { return pid_; }
  // The processor time the program has had so far, user and system; zero once it has ended.
  std::chrono::milliseconds ProcessorTime() const;
  // How long the program's threads have stood ready to run without a processor so far, as
  // the scheduler counts it; zero once it has ended.
  std::chrono::milliseconds TimeWaitingForAProcessor() const;
  // Its scheduling state and processor time, for a failure message: "sleeping (in poll),
  // 120 ms of processor time".
  std::string Condition() const;
  std::string StandardOutput() const;
  std::string StandardError();

 private:
  void DrainTerminal();

  pid_t pid_ = -1;
  std::optional<int> exit_code_;
  int output_ = -1;
  int error_ = -1;
  int terminal_ = -1;
  std::string terminal_text_;
};

// The user nobody, whom an unprivileged child runs as.
constexpr uid_t kNobody = 65534;

// The end of a wait for something a program is to do, on a machine that may be loaded: the
// wait is over once the timeout has passed on the wall clock, and with it as much time again
// as the program stood ready to run without a processor meanwhile, so a program kept waiting
// for a core gets that time back. A program that sleeps, blocked, gets no more than the
// timeout, so that the test fails with its reason long before its own time limit. At five
// times the timeout it is over in any case.
class ProgressDeadline {
 public:
  ProgressDeadline(const ChildProcess& program, std::chrono::milliseconds timeout);
  bool Passed() const;

 private:
  const ChildProcess& program_;
  std::chrono::milliseconds timeout_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::milliseconds start_waiting_time_;
};

struct Finished {
  int exit_code = -1;  // -1: killed at the timeout
  std::string output;
  std::string error;
};

// Runs a program to its end, or kills it at the timeout.
Finished RunToEnd(const std::vector<std::string>& arguments, const ChildOptions& options = {},
                  std::chrono::milliseconds timeout = std::chrono::minutes(2));

// A session that a child of the test started apart from its own, as a daemon does (a tmux
// server, and each of its panes), ends with the test once it is kept: EndKeptSession ends
// it, asked first and then killed, waits until none of its processes is alive, and forgets
// it; if the test ends first, killed at its time-out too, the session is ended then.
void KeepSession(pid_t session);
void EndKeptSession(pid_t session);

// A folder of its own in the temporary folder (TMPDIR, else /tmp), removed with everything
// in it when the test is done with it, whether it passed or not.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  // The names in it, sorted.
  std::vector<std::string> Names() const;

 private:
  std::string path_;
};

}  // namespace testing_support
