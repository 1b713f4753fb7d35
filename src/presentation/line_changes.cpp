/*
 * Compares each line's version with the one kept from the call before and gathers the new lines
 * into spans.
 */
#include "presentation/line_changes.h"

namespace presentation {

using platform::emulated::Frame;

void LineChanges::Take(const Frame& frame, bool whole, std::vector<RowSpan>& changed) {
  changed.clear();
  for (int line = 0; line < Frame::kHeight; ++line) {
    if (!whole && frame.line_versions[line] == taken_[line]) continue;
    taken_[line] = frame.line_versions[line];
    if (!changed.empty() && changed.back().end == line) {
      changed.back().end = line + 1;
    } else {
      changed.push_back({line, line + 1});
    }
  }
}

}  // namespace presentation
