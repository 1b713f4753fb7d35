#include "player/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "player/errors.h"

namespace player {

namespace {

std::string Reason() {
  return std::strerror(errno);
}

}  // namespace

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
  std::string pattern = path_ + ".partial-XXXXXX";
  const int descriptor = mkstemp(pattern.data());
  if (descriptor < 0) throw UsageError("cannot write " + path_ + ": " + Reason());
  fchmod(descriptor, 0644);
  temporary_path_ = pattern;
  stream_ = fdopen(descriptor, "wb");
  if (stream_ == nullptr) {
    close(descriptor);
    unlink(temporary_path_.c_str());
    throw PlayerError("cannot write " + path_ + ": " + Reason());
  }
}

OutputFile::~OutputFile() {
  if (stream_ != nullptr) {
    std::fclose(stream_);
    unlink(temporary_path_.c_str());
  }
}

void OutputFile::Commit() {
  const bool written = std::fflush(stream_) == 0 && fsync(fileno(stream_)) == 0;
  const int saved_errno = errno;
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  if (!written || !closed || std::rename(temporary_path_.c_str(), path_.c_str()) != 0) {
    if (!written) errno = saved_errno;
    const std::string reason = Reason();
    unlink(temporary_path_.c_str());
    throw PlayerError("cannot write " + path_ + ": " + reason);
  }
}

void PrepareFolder(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) == 0) {
    if (!S_ISDIR(status.st_mode)) throw UsageError(path + " is not a folder");
  } else if (mkdir(path.c_str(), 0755) != 0) {
    throw UsageError("cannot make the folder " + path + ": " + Reason());
  }
  if (access(path.c_str(), W_OK | X_OK) != 0)
    throw UsageError("cannot write into " + path + ": " + Reason());
}

}  // namespace player
