// A file that appears whole or not at all: it is written under a temporary name beside its
// destination and renamed into place when it is complete.
#pragma once

#include <cstdio>
#include <string>

namespace player {

class OutputFile {
 public:
  // Throws UsageError when the destination's folder cannot take the file.
  explicit OutputFile(std::string path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  std::FILE* Stream() { return stream_; }
  const std::string& TemporaryPath() const { return temporary_path_; }
  // Flushes, syncs and renames; throws PlayerError if any of it fails (a full disk).
  void Commit();

 private:
  std::string path_;
  std::string temporary_path_;
  std::FILE* stream_ = nullptr;
};

// Checks that a folder exists, or can be made, and takes files. Throws UsageError.
void PrepareFolder(const std::string& path);

}  // namespace player
