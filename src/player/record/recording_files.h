// The files a recording can be written to, known by the extension of their name: videos,
// which ffmpeg encodes, and the GIF, which the recorder encodes itself. The recorder chosen,
// the refusal of another name and the option's help all come from this one table, and a test
// holds the README and the manual page to it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace player {

enum class VideoFormat { kMp4, kWebm, kMatroska };

struct RecordingFile {
  // Lower case, without the dot.
  std::string_view extension;
  // The format ffmpeg writes; none for the GIF.
  std::optional<VideoFormat> video;
};

inline constexpr RecordingFile kRecordingFiles[] = {{"mp4", VideoFormat::kMp4},
                                                    {"webm", VideoFormat::kWebm},
                                                    {"mkv", VideoFormat::kMatroska},
                                                    {"gif", std::nullopt}};

// The file an extension (lower case, without the dot) asks for; null for any other.
const RecordingFile* RecordingFileFor(std::string_view extension);
// The extensions as a sentence lists them: ".mp4, .webm, .mkv or .gif".
std::string RecordingFilesText();

}  // namespace player
