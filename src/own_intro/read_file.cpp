/*
 * Reads a file in blocks of 64 KB, checking the limit after each, so an endless input is given up
 * at most one block past it.
 */
#include "own_intro/read_file.h"

#include <fstream>

#include "own_intro/cp437_text.h"
#include "own_intro/errors.h"

namespace own_intro {

std::vector<uint8_t> ReadFileBytes(const std::string& file_name, size_t largest) {
  const std::string path = Printable(file_name);
  std::ifstream file(file_name, std::ios::binary);
  if (!file) throw UsageError("cannot read " + path);
  std::vector<uint8_t> bytes;
  char buffer[65536];
  // The last, partial block makes read() fail, yet gcount() still tells of bytes to keep.
  while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
    bytes.insert(bytes.end(), buffer, buffer + file.gcount());
    if (bytes.size() > largest) {
      throw UsageError(path + ": too large (more than " + std::to_string(largest) + " bytes)");
    }
  }
  if (file.bad()) throw UsageError("cannot read " + path);
  return bytes;
}

}  // namespace own_intro
