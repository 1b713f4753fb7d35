// What is wrong with an input file, each problem one line naming the file and the place, so
// that one run shows all that is wrong with it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace own_intro {

class Problems {
 public:
  // Messages name the file as the user can read it, whatever characters its name holds.
  explicit Problems(const std::string& path);

  void AtLine(int line, const std::string& message);
  void AtCell(int row, int column, const std::string& message);
  void InFile(const std::string& message);

  bool Any() const { return !whole_file_.empty() || !local_.empty(); }
  // Prints the problems of the whole file (counts, missing rows) first, then those of cells
  // and lines, but only the first few dozen of those.
  void Print(std::ostream& stream) const;
  // Throws UsageError with the first problem, if there is one.
  void ThrowFirst() const;

 private:
  std::string path_;
  std::vector<std::string> whole_file_;
  std::vector<std::string> local_;
};

}  // namespace own_intro
