/*
 * Collects messages about one input file in two lists, those on the whole file and those on a
 * place in it, which Print shows together and ThrowFirst turns into an exception.
 */
#include "own_intro/problems.h"

#include "own_intro/cp437_text.h"
#include "own_intro/errors.h"

namespace own_intro {

Problems::Problems(const std::string& path) : path_(Printable(path)) {}

void Problems::AtLine(int line, const std::string& message) {
  local_.push_back(path_ + ":" + std::to_string(line) + ": " + message);
}

void Problems::AtCell(int row, int column, const std::string& message) {
  local_.push_back(path_ + ": row " + std::to_string(row) + ", column " + std::to_string(column) +
                   ": " + message);
}

void Problems::InFile(const std::string& message) {
  whole_file_.push_back(path_ + ": " + message);
}

void Problems::Print(std::ostream& stream) const {
  // The limit counts only messages with a place: of 45, 40 are printed and then "... and 5 more".
  constexpr size_t kShown = 40;
  for (const std::string& message : whole_file_) stream << message << '\n';
  for (size_t index = 0; index < local_.size() && index < kShown; ++index) {
    stream << local_[index] << '\n';
  }
  if (local_.size() > kShown) stream << "... and " << local_.size() - kShown << " more\n";
}

// Takes the same order as Print, so the message thrown is the first one Print would show.
void Problems::ThrowFirst() const {
  if (!whole_file_.empty()) throw UsageError(whole_file_.front());
  if (!local_.empty()) throw UsageError(local_.front());
}

}  // namespace own_intro
