#include "helpers/child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace testing_support {

namespace {

// A file in the temporary folder whose name is gone at once: it goes away with its last
// descriptor, whatever becomes of the test.
int AnonymousFile() {
  std::string name = (std::filesystem::temp_directory_path() / "flumox96-child-XXXXXX").string();
  const int descriptor = mkstemp(name.data());
  if (descriptor < 0) throw std::runtime_error("cannot make a temporary file");
  unlink(name.c_str());
  return descriptor;
}

std::string ReadAll(int descriptor) {
  std::string text;
  char buffer[4096];
  off_t offset = 0;
  ssize_t count = 0;
  while ((count = pread(descriptor, buffer, sizeof buffer, offset)) > 0) {
    text.append(buffer, static_cast<size_t>(count));
    offset += count;
  }
  return text;
}

std::vector<std::string> Environment(const ChildOptions& options) {
  std::vector<std::string> variables;
  for (char** variable = environ; *variable != nullptr; ++variable)
    variables.emplace_back(*variable);
  for (const auto& [name, value] : options.environment) {
    std::erase_if(variables, [&name = name](const std::string& variable) {
      return variable.starts_with(name + "=");
    });
    if (value) variables.push_back(name + "=" + *value);
  }
  return variables;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const ChildOptions& options) {
  output_ = AnonymousFile();
  int terminal_child = -1;
  if (options.error_to_terminal) {
    // The terminal has the size of the classic one, 80 columns by 25 rows.
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    if (openpty(&terminal_, &terminal_child, nullptr, nullptr, &size) != 0) {
      throw std::runtime_error("cannot open a pseudo-terminal");
    }
    fcntl(terminal_, F_SETFL, O_NONBLOCK);
  } else {
    error_ = AnonymousFile();
  }
  std::vector<std::string> environment = Environment(options);
  std::vector<char*> argv, envp;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);

  const pid_t test = getpid();
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("cannot fork");
  if (pid_ == 0) {
    // The child gets a session of its own, so that it has no controlling terminal and its
    // whole process group can be ended at once.
    setsid();
    // A test killed at its timeout runs no destructors: its programs are then asked to end
    // as well, so that none stays behind (an X server removes its socket on SIGTERM).
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != test) _exit(126);
    const int nothing = open("/dev/null", O_RDONLY);
    dup2(nothing, STDIN_FILENO);
    dup2(output_, STDOUT_FILENO);
    dup2(options.error_to_terminal ? terminal_child : error_, STDERR_FILENO);
    if (options.descriptor_3 >= 0) dup2(options.descriptor_3, 3);
    if (options.file_size_limit) {
      // The 64-bit call, so that a limit past 4 GiB holds on 32-bit machines too.
      const rlimit64 limit{*options.file_size_limit, *options.file_size_limit};
      setrlimit64(RLIMIT_FSIZE, &limit);
      signal(SIGXFSZ, SIG_IGN);
    }
    if (options.unprivileged && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
      _exit(126);
    }
    if (!options.working_folder.empty() && chdir(options.working_folder.c_str()) != 0) _exit(126);
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  if (terminal_child >= 0) close(terminal_child);
}

ChildProcess::~ChildProcess() {
  if (Running()) {
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  for (const int descriptor : {output_, error_, terminal_}) {
    if (descriptor >= 0) close(descriptor);
  }
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!exit_code_) {
    DrainTerminal();
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    if (std::chrono::steady_clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  DrainTerminal();
  return exit_code_;
}

bool ChildProcess::Running() {
  return !Wait(std::chrono::milliseconds(0));
}

std::chrono::milliseconds ChildProcess::ProcessorTime() const {
  // Fields 14 and 15 of /proc/PID/stat, after the name in parentheses, which may hold spaces.
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  const size_t name_end = text.rfind(')');
  if (name_end == std::string::npos) return std::chrono::milliseconds(0);
  std::istringstream fields(text.substr(name_end + 2));
  std::string field;
  for (int number = 3; number < 14 && fields >> field; ++number) {
  }
  long long user_ticks = 0, system_ticks = 0;
  if (!(fields >> user_ticks >> system_ticks)) return std::chrono::milliseconds(0);
  return std::chrono::milliseconds((user_ticks + system_ticks) * 1000 / sysconf(_SC_CLK_TCK));
}

std::chrono::milliseconds ChildProcess::TimeWaitingForAProcessor() const {
  // The second field of each thread's schedstat: nanoseconds spent on a run queue, waiting.
  long long nanoseconds = 0;
  std::error_code failure;
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid_) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks, failure)) {
    long long running = 0, waiting = 0;
    if (std::ifstream(task.path() / "schedstat") >> running >> waiting) nanoseconds += waiting;
  }
  return std::chrono::milliseconds(nanoseconds / 1'000'000);
}

std::string ChildProcess::Condition() const {
  // Field 3 of /proc/PID/stat is the state, after the name in parentheses.
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), {});
  const size_t name_end = text.rfind(')');
  if (name_end == std::string::npos || name_end + 2 >= text.size()) return "ended";
  std::string wait_channel;
  std::ifstream("/proc/" + std::to_string(pid_) + "/wchan") >> wait_channel;
  const char state = text[name_end + 2];
  std::string condition = state == 'R'   ? "running"
                          : state == 'S' ? "sleeping"
                          : state == 'D' ? "waiting for a device"
                          : state == 'T' ? "stopped"
                                         : std::string("in state ") + state;
  if (!wait_channel.empty() && wait_channel != "0") condition += " (in " + wait_channel + ")";
  return condition + ", " + std::to_string(ProcessorTime().count()) + " ms of processor time";
}

ProgressDeadline::ProgressDeadline(const ChildProcess& program, std::chrono::milliseconds timeout)
    : program_(program),
      timeout_(timeout),
      start_waiting_time_(program.TimeWaitingForAProcessor()) {}

bool ProgressDeadline::Passed() const {
  const auto waited = std::chrono::steady_clock::now() - start_;
  if (waited > 5 * timeout_) return true;
  const auto kept_waiting = program_.TimeWaitingForAProcessor() - start_waiting_time_;
  return waited > timeout_ + std::max(kept_waiting, std::chrono::milliseconds(0));
}

void ChildProcess::Signal(int signal) {
  if (Running()) kill(pid_, signal);
}

std::string ChildProcess::StandardOutput() const {
  return ReadAll(output_);
}

std::string ChildProcess::StandardError() {
  if (terminal_ < 0) return ReadAll(error_);
  DrainTerminal();
  return terminal_text_;
}

void ChildProcess::DrainTerminal() {
  if (terminal_ < 0) return;
  char buffer[4096];
  ssize_t count = 0;
  while ((count = read(terminal_, buffer, sizeof buffer)) > 0) {
    terminal_text_.append(buffer, static_cast<size_t>(count));
  }
}

Finished RunToEnd(const std::vector<std::string>& arguments, const ChildOptions& options,
                  std::chrono::milliseconds timeout) {
  ChildProcess child(arguments, options);
  Finished finished;
  finished.exit_code = child.Wait(timeout).value_or(-1);
  finished.output = child.StandardOutput();
  finished.error = child.StandardError();
  return finished;
}

TemporaryFolder::TemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "flumox96-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder");
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TemporaryFolder::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace testing_support
