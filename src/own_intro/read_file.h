// A whole input file as bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace own_intro {

// Throws UsageError when the file cannot be read or is larger than `largest` bytes, which is
// as far as it is read (a device such as /dev/zero has no end).
std::vector<uint8_t> ReadFileBytes(const std::string& path, size_t largest);

}  // namespace own_intro
