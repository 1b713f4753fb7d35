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

namespace player {

enum class OutputKind {
  // A new or regular file: written beside it under a temporary name, renamed over it.
  kFile,
  // A FIFO or character device (a pipe, /dev/null): written to as it is.
  kStream,
  // A folder of frames, new, empty or holding an earlier recording's frames only: filled
  // under a temporary name beside it and put in its place whole.
  kFolder,
  // A new file in a temporary folder of the player's own, which is put in place whole.
  kScratch,
};

// One file, however it is named: the file itself, or for one still to be made the folder
// it goes into and its name there.
struct OutputIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  std::string name;
  bool operator==(const OutputIdentity&) const = default;
};

struct OutputTarget {
  std::string path;         // as given, for messages
  std::string destination;  // what is written, made or replaced, links followed
  OutputKind kind = OutputKind::kFile;
  OutputIdentity identity;
  OutputIdentity folder;  // of the folder that holds it
};

// Throws UsageError for a path that cannot take a file: a folder, a socket, a block
// device, a link to nothing, a missing folder, a file the player may not write.
OutputTarget ExamineFile(const std::string& path);
// Throws UsageError for a path that cannot take a folder of frames.
OutputTarget ExamineFolder(const std::string& path);
// Throws UsageError when the two are one file, or the trace would go into the recording's
// folder of frames.
void RefuseOneFileTwice(const OutputTarget& recording, const OutputTarget& trace);

// A file output (kFile, kStream or kScratch) being written. Until Commit, a temporary or
// scratch file is unfinished: the destructor and any ending signal remove it.
class OutputFile {
 public:
  // Throws UsageError when the file cannot be made or opened.
  explicit OutputFile(const OutputTarget& target);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Buffered. False when writing failed, now or before; Failure() says why.
  bool Write(std::string_view bytes);
  bool HasFailed() const { return error_ != 0; }
  PlayerError Failure() const;
  // Where another program may write the file itself: the temporary file, or empty for a
  // stream, which it is to take as the descriptor.
  const std::string& TemporaryPath() const { return temporary_path_; }
  int Descriptor() const { return descriptor_; }
  // Writes what is buffered and puts the file in place, synced to disk; throws
  // PlayerError if any of it fails (a full disk).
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
// place; noted as unfinished. Returns its path; throws UsageError when it cannot.
std::string MakeTemporaryFolder(const OutputTarget& target);
// Puts the filled temporary folder in the target's place, replacing what was there, synced
// to disk; throws PlayerError if it cannot.
void CommitFolder(const std::string& temporary, const OutputTarget& target);

}  // namespace player
