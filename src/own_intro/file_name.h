// What the player reads off a file's name.
#pragma once
#include <algorithm>
#include <cctype>
#include <string>

namespace own_intro {

// The extension of the file name in lower case, without the dot; empty when the last part of
// the path has none. The recorders and the art readers are chosen by it.
inline std::string LowerExtension(const std::string& path) {
  const size_t dot = path.find_last_of("./");
  if (dot == std::string::npos || path[dot] != '.') return "";
  std::string extension = path.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

}  // namespace own_intro
