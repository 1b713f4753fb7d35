// Outputs are where the player writes. A recording or trace goes to a new or regular file,
// which is replaced whole or not at all, or to a FIFO or character device, which is written
// to as a stream; a folder of frames is one output too. Symbolic links are followed: what is
// replaced is the file a link points to, and the link stays. Every path is looked at before
// anything runs, so that one that cannot take the output, or two outputs that are one file,
// are refused at once with a usage error.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "player/errors.h"
#include "player/own_intro_options.h"

namespace player {

enum class OutputKind {
  // A new or regular file is written beside itself under a temporary name and renamed over
  // itself.
  kFile,
  // A FIFO or character device (a pipe, /dev/null) is written to as it is.
  kStream,
  // A folder of frames, new, empty or holding an earlier recording's frames only, is filled
  // under a temporary name beside it and put in its place whole.
  kFolder,
  // A new file goes into a temporary folder of the player's own, which is put in place whole.
  kScratch,
};

// An identity stands for one file, however it is named: the file itself, or for one still to
// be made the folder it goes into and its name there.
struct OutputIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  std::string name;
  bool operator==(const OutputIdentity&) const = default;
};

struct OutputTarget {
  std::string path;         // the path as given, for messages
  std::string destination;  // what is written, made or replaced, links followed
  OutputKind kind = OutputKind::kFile;
  OutputIdentity identity;
  OutputIdentity folder;  // the identity of the folder that holds it
  // For an existing folder of frames: the earlier recording's frames, which are replaced.
  std::vector<OutputIdentity> frames;
};

// Throws UsageError for a path that cannot take a file: a folder, a socket, a block
// device, a link to nothing, a missing folder, a file the player may not write.
OutputTarget ExamineFile(const std::string& path);
// Throws UsageError for a path that cannot take a folder of frames.
OutputTarget ExamineFolder(const std::string& path);
// Throws UsageError when the two are one file, or the trace would go into the recording's
// folder of frames.
void RefuseOneFileTwice(const OutputTarget& recording, const OutputTarget& trace);

// Throws UsageError when the output is the file `input` names, under whatever name, or a
// folder whose frames it is among, so that a run never replaces what it reads; `what` says
// what the input is ("the art").
void RefuseInputAsOutput(const OutputTarget& output, const std::string& input,
                         const std::string& what);
// The same for the art and the credits the options name.
void RefuseInputsAsOutput(const OwnIntroOptions& options, const OutputTarget& output);

// An output file (kFile, kStream or kScratch) is written through this. Until Commit, a
// temporary or scratch file is unfinished: the destructor and any ending signal remove it.
class OutputFile {
 public:
  // Throws UsageError when the file cannot be made or opened.
  explicit OutputFile(const OutputTarget& target);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Writes through a buffer. It returns false when writing failed, now or before, and
  // Failure() then says why.
  bool Write(std::string_view bytes);
  bool HasFailed() const { return error_ != 0; }
  ProgramError Failure() const;
  // Another program may write the file itself: it writes the temporary file, or for a
  // stream, where this is empty, the descriptor.
  const std::string& TemporaryPath() const { return temporary_path_; }
  int Descriptor() const { return descriptor_; }
  // Writes what is buffered and puts the file in place, synced to disk; throws
  // ProgramError if any of it fails (a full disk).
  void Commit();

 private:
  bool Flush();

  std::string path_;
  std::string destination_;
  OutputKind kind_;
  std::string temporary_path_;
  int descriptor_ = -1;
  int error_ = 0;
  std::vector<char> buffer_;
};

// Makes a temporary folder beside the target folder, to be filled and then put in its
// place, and notes it as unfinished. Returns its path; throws UsageError when it cannot.
std::string MakeTemporaryFolder(const OutputTarget& target);
// Puts the filled temporary folder in the target's place, replacing what was there, synced
// to disk; throws ProgramError if it cannot.
void CommitFolder(const std::string& temporary, const OutputTarget& target);

}  // namespace player
