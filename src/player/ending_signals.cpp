/*
 * Keeps a process-wide list of unfinished outputs and the pid of one child, and cleans both up
 * when an ending signal arrives. The functions that note something install the handler on first
 * use, and changes to the shared state are made under an EndingSignalsHeld, because the handler
 * reads the same variables without a lock. The handler stops the child, removes the outputs,
 * writes one line and leaves through DieOfSignal, which does not return.
 */
#include "player/ending_signals.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace player {

namespace {

struct Partial {
  std::string path;
  PartialKind kind;
};

// These change only with the ending signals held back, so the handler never sees them half
// made.
std::vector<Partial> Partials;
pid_t WorkingChild = -1;
bool HandlersInstalled = false;

sigset_t EndingSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int number : kEndingSignals) sigaddset(&set, number);
  return set;
}

// Everything the handler calls is safe in a signal handler: it makes system calls and runs
// plain loops only.
void Append(char*& at, const char* end, const char* text) {
  while (*text != '\0' && at < end) *at++ = *text++;
}

extern "C" void EndWithoutPartials(int number) {
  const bool anything = WorkingChild > 0 || !Partials.empty();
  if (WorkingChild > 0) {
    kill(WorkingChild, SIGKILL);
    // The child must be gone before the outputs are removed, or it could still add a file to a
    // folder being emptied. Only an interrupted wait is repeated; any other failure ends the loop.
    while (waitpid(WorkingChild, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  for (const Partial& partial : Partials) {
    if (partial.kind == PartialKind::kFolder) {
      RemoveFolderOfFiles(partial.path.c_str());
    } else {
      unlink(partial.path.c_str());
    }
  }
  if (anything) {
    char line[128];
    char* at = line;
    // One byte is kept back, so the newline fits even when the text is cut off at the end.
    const char* end = line + sizeof line - 1;
    const char* name = sigabbrev_np(number);
    Append(at, end, "flumox96: ended by SIG");
    Append(at, end, name != nullptr ? name : "?");
    Append(at, end, "; the unfinished output was removed");
    *at++ = '\n';
    [[maybe_unused]] const ssize_t ignored = write(STDERR_FILENO, line, at - line);
  }
  DieOfSignal(number);
}

void InstallHandlers() {
  if (HandlersInstalled) return;
  HandlersInstalled = true;
  struct sigaction action {};
  action.sa_handler = EndWithoutPartials;
  // With the whole set blocked while the handler runs, a second ending signal cannot start the
  // cleanup again halfway through.
  action.sa_mask = EndingSet();
  for (const int number : kEndingSignals) {
    struct sigaction current {};
    sigaction(number, nullptr, &current);
    // The handler field means something only without SA_SIGINFO, since the two handler forms may
    // share storage.
    if (current.sa_handler == SIG_DFL && !(current.sa_flags & SA_SIGINFO)) {
      sigaction(number, &action, nullptr);
    }
  }
}

}  // namespace

EndingSignalsHeld::EndingSignalsHeld() {
  const sigset_t set = EndingSet();
  sigprocmask(SIG_BLOCK, &set, &previous_);
}

EndingSignalsHeld::~EndingSignalsHeld() {
  // Restoring the earlier mask, not unblocking the set, lets holds nest: the signals stay blocked
  // until the outermost one ends.
  sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

void AddPartialOutput(const std::string& path, PartialKind kind) {
  const EndingSignalsHeld held;
  InstallHandlers();
  Partials.push_back({path, kind});
}

void ForgetPartialOutput(const std::string& path) {
  const EndingSignalsHeld held;
  std::erase_if(Partials, [&path](const Partial& partial) { return partial.path == path; });
}

void SetWorkingChild(pid_t child) {
  const EndingSignalsHeld held;
  InstallHandlers();
  WorkingChild = child;
}

void RemoveFolderOfFiles(const char* path) {
  const int folder = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    alignas(dirent64) char entries[4096];
    ssize_t length = 0;
    // The entries are read with the system call into a stack buffer because opendir would allocate
    // memory, which a signal handler must not do.
    while ((length = getdents64(folder, entries, sizeof entries)) > 0) {
      for (ssize_t at = 0; at < length;) {
        const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
          unlinkat(folder, entry->d_name, 0);
        }
        at += entry->d_reclen;
      }
    }
    close(folder);
  }
  // This succeeds only on an empty folder, so one that holds a subfolder stays: unlinkat without
  // flags removes no directories.
  rmdir(path);
}

void DieOfSignal(int number) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigaction(number, &action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, number);
  // A signal is blocked while its own handler runs, so without this raise would leave it pending
  // and the process would go on to the plain exit below, for example with 143 for SIGTERM (15).
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(number);
  _exit(128 + number);
}

}  // namespace player
