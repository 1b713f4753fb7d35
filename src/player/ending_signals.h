// The signals that end the player, and what it takes away before it goes. Output that is
// not yet whole (a temporary file, a temporary folder of frames) and an ffmpeg at work on
// one are noted here while they exist. A signal that would end the process then ends it at
// once, wherever the player waits: ffmpeg is ended, the unfinished output removed, one line
// said, and the player dies of the signal as if it had not been caught. Only signals that
// still have their default action are taken: one the player was started with ignored
// (nohup) stays ignored, and one a front end answers itself (the terminal's, SDL's) stays
// with it while it runs.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <array>
#include <string>

namespace player {

// These signals end a process unless it catches them; the ones its own faults raise are left
// out.
inline constexpr std::array kEndingSignals = {SIGHUP,    SIGINT,  SIGQUIT, SIGPIPE, SIGALRM,
                                              SIGTERM,   SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ,
                                              SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};

// Holds the ending signals back for its lifetime, so that a file and its note are made as
// one step.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_{};
};

enum class PartialKind { kFile, kFolder };

// Notes an output that is not yet whole.
void AddPartialOutput(const std::string& path, PartialKind kind);
// Forgets an output that is whole now, or already removed.
void ForgetPartialOutput(const std::string& path);
// Notes the ffmpeg that writes an output, or -1 once it has ended.
void SetWorkingChild(pid_t child);

// Removes a folder that holds files only, and the files.
void RemoveFolderOfFiles(const char* path);

// Ends the process with the status of a death by the signal, as if never caught.
[[noreturn]] void DieOfSignal(int number);

}  // namespace player
