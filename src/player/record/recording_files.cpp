/*
 * Both functions walk kRecordingFiles in table order, so a new entry there reaches lookup and text
 * alike.
 */
#include "player/record/recording_files.h"

#include <iterator>

namespace player {

const RecordingFile* RecordingFileFor(std::string_view extension) {
  for (const RecordingFile& file : kRecordingFiles) {
    if (file.extension == extension) return &file;
  }
  return nullptr;
}

std::string RecordingFilesText() {
  std::string text;
  for (size_t at = 0; at < std::size(kRecordingFiles); ++at) {
    // With four entries, the second and third follow a comma and the last follows "or".
    if (at > 0) text += at + 1 == std::size(kRecordingFiles) ? " or " : ", ";
    text += "." + std::string(kRecordingFiles[at].extension);
  }
  return text;
}

}  // namespace player
