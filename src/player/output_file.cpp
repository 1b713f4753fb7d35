#include "player/output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "player/ending_signals.h"

namespace player {

namespace {

constexpr size_t kBufferSize = 64 * 1024;
// The temporary name has a fixed length, so that a destination whose name is as long as the
// file system allows still gets a temporary file beside it.
constexpr char kTemporaryName[] = "/.flumox96-partial-XXXXXX";

std::string Reason(int error = errno) {
  return std::strerror(error);
}

// Returns the permissions a file or folder made now gets.
mode_t NewMode(mode_t full) {
  const mode_t mask = umask(0);
  umask(mask);
  return full & ~mask;
}

struct PathParts {
  std::string folder;
  std::string name;
};

PathParts SplitPath(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

OutputIdentity IdentityOf(const struct stat& status) {
  return {status.st_dev, status.st_ino, ""};
}

// Returns the folder that holds `destination`, which must be there.
OutputIdentity FolderOf(const std::string& destination, const std::string& what) {
  struct stat status {};
  if (stat(SplitPath(destination).folder.c_str(), &status) != 0) {
    throw UsageError(what + ": " + Reason());
  }
  if (!S_ISDIR(status.st_mode)) throw UsageError(what + ": " + Reason(ENOTDIR));
  return IdentityOf(status);
}

// Looks at a path that names nothing yet, to be made in a folder that is there.
OutputTarget NewTarget(const std::string& path, OutputKind kind, const std::string& what) {
  struct stat link {};
  if (lstat(path.c_str(), &link) == 0)
    throw UsageError(what + ": it is a symbolic link to nothing");
  OutputTarget target{path, path, kind, {}, FolderOf(path, what), {}};
  target.identity = target.folder;
  target.identity.name = SplitPath(path).name;
  return target;
}

std::string Resolved(const std::string& path, const std::string& what) {
  const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr),
                                                             &std::free);
  if (!resolved) throw UsageError(what + ": " + Reason());
  return resolved.get();
}

// A recording's frames are frame-00000.png on, numbered with at least five digits.
bool IsFrameName(std::string_view name) {
  constexpr std::string_view kPrefix = "frame-";
  constexpr std::string_view kSuffix = ".png";
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return false;
  const std::string_view number =
      name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  return number.size() >= 5 && number.find_first_not_of("0123456789") == std::string_view::npos;
}

// Notes the identity of each of an earlier recording's frames in the folder. Throws
// UsageError naming the first thing it holds that is not a frame of a recording.
void ExamineFrames(OutputTarget& target, const std::string& what) {
  const auto close_entries = [](DIR* entries) { closedir(entries); };
  const std::unique_ptr<DIR, decltype(close_entries)> entries(opendir(target.destination.c_str()),
                                                              close_entries);
  if (!entries) throw UsageError(what + ": " + Reason());
  while (const dirent* entry = readdir(entries.get())) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat status {};
    if (!IsFrameName(name) ||
        fstatat(dirfd(entries.get()), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(status.st_mode)) {
      throw UsageError(what + ": the folder holds " + std::string(name) +
                       ", and only an earlier recording's frames are replaced");
    }
    target.frames.push_back(IdentityOf(status));
  }
}

// Opens a file or folder only to sync it to disk; on failure, errno says why.
bool SyncFile(const std::string& path, int flags) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | flags);
  if (descriptor < 0) return false;
  const bool synced = fsync(descriptor) == 0;
  const int error = errno;
  close(descriptor);
  errno = error;
  return synced;
}

// Syncs each file of a folder the player filled, then the folder, which names them: the
// file system's other files are left to their own time. On failure, errno says why.
bool SyncFolderOfFiles(const std::string& path) {
  DIR* folder = opendir(path.c_str());
  if (folder == nullptr) return false;
  bool synced = true;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(folder);
    if (entry == nullptr) {
      synced = errno == 0;
      break;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    synced = SyncFile(path + "/" + entry->d_name, 0);
    if (!synced) break;
  }
  const int error = errno;
  closedir(folder);
  errno = error;
  return synced && SyncFile(path, O_DIRECTORY);
}

}  // namespace

OutputTarget ExamineFile(const std::string& path) {
  const std::string what = "cannot write " + path;
  if (path.empty()) throw UsageError("cannot write a file of no name");
  if (path.ends_with('/')) throw UsageError(what + ": it names a folder");
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    if (errno != ENOENT) throw UsageError(what + ": " + Reason());
    return NewTarget(path, OutputKind::kFile, what);
  }
  OutputTarget target{path, path, OutputKind::kFile, IdentityOf(status), {}, {}};
  if (S_ISREG(status.st_mode)) {
    if (access(path.c_str(), W_OK) != 0) throw UsageError(what + ": " + Reason());
    target.destination = Resolved(path, what);
  } else if (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode)) {
    target.kind = OutputKind::kStream;
  } else if (S_ISDIR(status.st_mode)) {
    throw UsageError(what + ": it is a folder");
  } else {
    throw UsageError(what + ": it is a " + (S_ISSOCK(status.st_mode) ? "socket" : "block device") +
                     "; give a file, a FIFO or a character device");
  }
  target.folder = FolderOf(target.destination, what);
  return target;
}

OutputTarget ExamineFolder(const std::string& path) {
  const std::string what = "cannot record to " + path;
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  struct stat status {};
  if (stat(trimmed.c_str(), &status) != 0) {
    if (errno != ENOENT) throw UsageError(what + ": " + Reason());
    OutputTarget target = NewTarget(trimmed, OutputKind::kFolder, what);
    target.path = path;
    return target;
  }
  if (!S_ISDIR(status.st_mode)) throw UsageError(what + ": it is not a folder");
  OutputTarget target{path, Resolved(trimmed, what), OutputKind::kFolder, IdentityOf(status), {},
                      {}};
  // The earlier frames are removed from the folder once the new one is in its place, which
  // a folder the player may not write would not allow.
  if (access(target.destination.c_str(), W_OK) != 0) throw UsageError(what + ": " + Reason());
  ExamineFrames(target, what);
  target.folder = FolderOf(target.destination, what);
  return target;
}

void RefuseOneFileTwice(const OutputTarget& recording, const OutputTarget& trace) {
  if (recording.identity == trace.identity) {
    throw UsageError("the recording " + recording.path + " and the trace " + trace.path +
                     " are one file: give each a file of its own");
  }
  if (recording.kind == OutputKind::kFolder && trace.folder == recording.identity) {
    throw UsageError("the trace " + trace.path + " is in " + recording.path +
                     ", whose frames are replaced whole: put it elsewhere");
  }
}

void RefuseInputAsOutput(const OutputTarget& output, const std::string& input,
                         const std::string& what) {
  struct stat status {};
  // An input that cannot be looked at is reported when it is read.
  if (input.empty() || stat(input.c_str(), &status) != 0) return;
  const OutputIdentity identity = IdentityOf(status);
  if (identity == output.identity) {
    throw UsageError("cannot write " + output.path + ": it is " + what + " " + input +
                     ", which is read: give the output a file of its own");
  }
  // The earlier frames go when the new ones take their place, whatever name the input has.
  if (std::find(output.frames.begin(), output.frames.end(), identity) != output.frames.end()) {
    throw UsageError("cannot record to " + output.path + ": its frames are replaced whole, and " +
                     what + " " + input + " is one of them: put it elsewhere");
  }
}

void RefuseInputsAsOutput(const OwnIntroOptions& options, const OutputTarget& output) {
  RefuseInputAsOutput(output, options.inputs.art_path, "the art");
  RefuseInputAsOutput(output, options.inputs.credits_path, "the credits");
}

OutputFile::OutputFile(const OutputTarget& target)
    : path_(target.path), destination_(target.destination), kind_(target.kind) {
  const std::string what = "cannot write " + path_;
  switch (kind_) {
    case OutputKind::kFile: {
      std::string pattern = SplitPath(destination_).folder + kTemporaryName;
      const EndingSignalsHeld held;
      descriptor_ = mkostemp(pattern.data(), O_CLOEXEC);
      if (descriptor_ < 0) throw UsageError(what + ": " + Reason());
      temporary_path_ = pattern;
      AddPartialOutput(temporary_path_, PartialKind::kFile);
      fchmod(descriptor_, NewMode(0666));
      break;
    }
    case OutputKind::kStream:
      // A FIFO opens once something reads it, and the open waits until then.
      do {
        descriptor_ = open(destination_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
      } while (descriptor_ < 0 && errno == EINTR);
      if (descriptor_ < 0) throw UsageError(what + ": " + Reason());
      break;
    case OutputKind::kScratch:
      descriptor_ = open(destination_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (descriptor_ < 0) throw ProgramError(what + ": " + Reason());
      break;
    case OutputKind::kFolder:
      throw UsageError(what + ": it is a folder");
  }
  buffer_.reserve(kBufferSize);
}

OutputFile::~OutputFile() {
  if (descriptor_ < 0) return;
  close(descriptor_);
  if (kind_ == OutputKind::kFile) {
    unlink(temporary_path_.c_str());
    ForgetPartialOutput(temporary_path_);
  } else if (kind_ == OutputKind::kScratch) {
    unlink(destination_.c_str());
  }
}

bool OutputFile::Write(std::string_view bytes) {
  if (error_ != 0) return false;
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  return buffer_.size() < kBufferSize || Flush();
}

bool OutputFile::Flush() {
  if (error_ != 0) return false;
  for (size_t done = 0; done < buffer_.size();) {
    const ssize_t written = write(descriptor_, buffer_.data() + done, buffer_.size() - done);
    if (written > 0) {
      done += static_cast<size_t>(written);
    } else if (written == 0 || errno != EINTR) {
      error_ = written == 0 ? ENOSPC : errno;
      return false;
    }
  }
  buffer_.clear();
  return true;
}

ProgramError OutputFile::Failure() const {
  return ProgramError("cannot write " + path_ + ": " + Reason(error_));
}

void OutputFile::Commit() {
  bool whole = Flush();
  if (whole && kind_ == OutputKind::kFile && fsync(descriptor_) != 0) {
    error_ = errno;
    whole = false;
  }
  // A file of a folder is synced with the others when the folder is put in place; its
  // writing starts now, in the background, so that little is left to wait for then.
  if (whole && kind_ == OutputKind::kScratch) {
    sync_file_range(descriptor_, 0, 0, SYNC_FILE_RANGE_WRITE);
  }
  if (close(descriptor_) != 0 && whole) {
    error_ = errno;
    whole = false;
  }
  descriptor_ = -1;
  if (kind_ == OutputKind::kFile) {
    // Once the file is in place it is no longer unfinished; an ending signal between the
    // two steps would otherwise say it was removed.
    const EndingSignalsHeld held;
    if (whole && rename(temporary_path_.c_str(), destination_.c_str()) != 0) {
      error_ = errno;
      whole = false;
    }
    if (!whole) unlink(temporary_path_.c_str());
    ForgetPartialOutput(temporary_path_);
  } else if (kind_ == OutputKind::kScratch && !whole) {
    unlink(destination_.c_str());
  }
  if (!whole) throw Failure();
}

std::string MakeTemporaryFolder(const OutputTarget& target) {
  std::string pattern = SplitPath(target.destination).folder + kTemporaryName;
  const EndingSignalsHeld held;
  if (mkdtemp(pattern.data()) == nullptr) {
    throw UsageError("cannot record to " + target.path + ": " + Reason());
  }
  AddPartialOutput(pattern, PartialKind::kFolder);
  chmod(pattern.c_str(), NewMode(0777));
  return pattern;
}

void CommitFolder(const std::string& temporary, const OutputTarget& target) {
  bool whole = SyncFolderOfFiles(temporary);
  // The folder is put in place, and the earlier frames removed, as one step that an ending
  // signal does not break into.
  const EndingSignalsHeld held;
  // An existing folder changes place with the new one in one step; the earlier frames,
  // under the temporary name then, go after it. Where there is none yet, or the file system
  // cannot exchange two names (EINVAL), the new folder is renamed into its place, after
  // the earlier frames in the second case.
  if (whole && renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.destination.c_str(),
                         RENAME_EXCHANGE) != 0) {
    const int exchange_error = errno;
    if (exchange_error == EINVAL) RemoveFolderOfFiles(target.destination.c_str());
    whole = (exchange_error == ENOENT || exchange_error == EINVAL) &&
            rename(temporary.c_str(), target.destination.c_str()) == 0;
  }
  // The new name is on disk once the folder that holds it is.
  if (whole) whole = SyncFile(SplitPath(target.destination).folder, O_DIRECTORY);
  const int error = errno;
  RemoveFolderOfFiles(temporary.c_str());
  ForgetPartialOutput(temporary);
  if (!whole) throw ProgramError("cannot record to " + target.path + ": " + Reason(error));
}

}  // namespace player
