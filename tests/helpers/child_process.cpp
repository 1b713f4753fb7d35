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
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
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

// The processes of the session that are alive; one that has ended but is not yet reaped
// holds no file and no folder. A child's session holds all it started but daemons, the
// jobs a shell in it runs in process groups of their own too.
std::vector<pid_t> LiveMembers(pid_t session) {
  std::vector<pid_t> members;
  std::error_code failure;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", failure)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) continue;
    // Read as a plain file: a process may end while it is read, which a stream reports by
    // throwing.
    const int file = open((entry.path() / "stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) continue;
    char buffer[1024];
    const ssize_t length = read(file, buffer, sizeof buffer);
    close(file);
    if (length <= 0) continue;
    const std::string text(buffer, static_cast<size_t>(length));
    const size_t name_end = text.rfind(')');
    if (name_end == std::string::npos || name_end + 2 >= text.size()) continue;
    // After the name: the state, the parent, the process group and the session.
    std::istringstream fields(text.substr(name_end + 2));
    char state = 0;
    pid_t parent = 0, process_group = 0, member_session = 0;
    if (fields >> state >> parent >> process_group >> member_session && member_session == session &&
        state != 'Z' && state != 'X') {
      members.push_back(std::stoi(name));
    }
  }
  return members;
}

// Ends every process of the session: asked first, so that a player takes away its
// unfinished output, then killed; returns once none is alive, or after some seconds in any
// case.
void EndSession(pid_t session, std::chrono::milliseconds grace) {
  for (const int signal : {SIGTERM, SIGKILL}) {
    std::vector<pid_t> members = LiveMembers(session);
    if (members.empty()) return;
    for (const pid_t member : members) kill(member, signal);
    const auto end = std::chrono::steady_clock::now() + grace;
    while (!members.empty() && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      members = LiveMembers(session);
    }
  }
}

// A test killed at its time-out runs no destructors, and its children and folders would
// stay. A keeper process, started before the test's own code runs, is told of each child's
// session and each temporary folder while they exist. When the test ends, however it ends,
// the keeper sees its pipe close: it ends the sessions still named and then removes the
// folders still named, so that no child writes into a folder after it is gone.
class Keeper {
 public:
  Keeper() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return;
    const pid_t keeper = fork();
    if (keeper < 0) {
      close(ends[0]);
      close(ends[1]);
      return;
    }
    if (keeper == 0) Keep(ends[0]);
    close(ends[0]);
    pipe_ = ends[1];
  }
  void Note(char change, char kind, const std::string& what) {
    if (pipe_ < 0) return;
    const std::string record = std::string{change, kind} + what + '\0';
    // Records are shorter than a pipe takes at once, so that none is cut by another.
    if (write(pipe_, record.data(), record.size()) < 0) return;
  }

 private:
  [[noreturn]] static void Keep(int notes) {
    // Out of the test's session, with no descriptor of the test's but its notes, so that
    // nobody waits for the keeper's output and a pipe the test holds closes when it does.
    setsid();
    const int nothing = open("/dev/null", O_RDWR);
    for (const int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
      dup2(nothing, standard);
    }
    for (int descriptor = STDERR_FILENO + 1; descriptor < 1024; ++descriptor) {
      if (descriptor != notes) close(descriptor);
    }
    std::set<pid_t> sessions;
    std::set<std::string> folders;
    std::string record;
    char buffer[4096];
    ssize_t count = 0;
    while ((count = read(notes, buffer, sizeof buffer)) != 0) {
      if (count < 0) {
        if (errno == EINTR) continue;
        break;
      }
      for (ssize_t at = 0; at < count; ++at) {
        if (buffer[at] != '\0') {
          record += buffer[at];
          continue;
        }
        const std::string what = record.substr(2);
        if (record[1] == 's') {
          const pid_t session = static_cast<pid_t>(std::stol(what));
          record[0] == '+' ? (void)sessions.insert(session) : (void)sessions.erase(session);
        } else {
          record[0] == '+' ? (void)folders.insert(what) : (void)folders.erase(what);
        }
        record.clear();
      }
    }
    for (const pid_t session : sessions) EndSession(session, std::chrono::seconds(5));
    for (const std::string& folder : folders) {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    }
    _exit(0);
  }

  int pipe_ = -1;
};

// Started while the test has no other thread, before its own code runs.
Keeper TheKeeper;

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
    // A shell without job control starts a background command with SIGINT and SIGQUIT
    // ignored, and an ignored signal stays ignored through exec: the program under test
    // takes them as a terminal would send them, however the suite was started.
    signal(SIGINT, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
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
  TheKeeper.Note('+', 's', std::to_string(pid_));
  if (terminal_child >= 0) close(terminal_child);
}

ChildProcess::~ChildProcess() {
  // Whatever the program started in its session goes with it, even once the program itself
  // has ended: nothing of the test's outlives it or writes into its folders afterwards.
  const bool running = Running();
  EndSession(pid_, std::chrono::seconds(2));
  if (running) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  TheKeeper.Note('-', 's', std::to_string(pid_));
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

void KeepSession(pid_t session) {
  TheKeeper.Note('+', 's', std::to_string(session));
}

void EndKeptSession(pid_t session) {
  EndSession(session, std::chrono::seconds(2));
  TheKeeper.Note('-', 's', std::to_string(session));
}

TemporaryFolder::TemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "flumox96-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder");
  path_ = pattern;
  TheKeeper.Note('+', 'f', path_);
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
  TheKeeper.Note('-', 'f', path_);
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
