// The README and the manual page list the art formats and the recordings' files as the
// program's own tables have them: every format with its name and extensions, in the tables'
// order, and no other.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "own_intro/art_file.h"
#include "player/record/recording_files.h"

namespace {

using own_intro::ArtFormat;
using own_intro::ArtFormats;
using player::kRecordingFiles;
using Lines = std::vector<std::string>;

Lines ReadLines(const char* path) {
  std::ifstream file(path);
  EXPECT_TRUE(file) << path;
  Lines lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

// The lines from the first that starts with `first` up to the next that starts with `end`.
Lines Section(const Lines& lines, const std::string& first, const std::string& end) {
  Lines section;
  bool inside = false;
  for (const std::string& line : lines) {
    if (inside && line.starts_with(end)) break;
    if (line.starts_with(first)) inside = true;
    if (inside) section.push_back(line);
  }
  EXPECT_FALSE(section.empty()) << first;
  return section;
}

// The rows of the Markdown table whose header row starts with `header`, without it and the
// line under it, as their cells.
std::vector<Lines> TableRows(const Lines& lines, const std::string& header) {
  std::vector<Lines> rows;
  size_t at = 0;
  while (at < lines.size() && !lines[at].starts_with(header)) ++at;
  EXPECT_LT(at, lines.size()) << header;
  for (at += 2; at < lines.size() && lines[at].starts_with('|'); ++at) {
    Lines cells;
    std::istringstream row(lines[at].substr(1));
    for (std::string cell; std::getline(row, cell, '|');) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

// The words that are an extension with its dot: ".mp4", not ".RI" or "frame-00000.png".
Lines DottedExtensions(const std::string& text) {
  Lines extensions;
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    if (word.size() < 2 || word[0] != '.') continue;
    bool extension = true;
    for (const unsigned char letter : word.substr(1)) {
      extension &= std::islower(letter) || std::isdigit(letter);
    }
    if (extension) extensions.push_back(word);
  }
  return extensions;
}

// The words in backquotes: "`.ans`, `.asc`" holds ".ans" and ".asc".
Lines Quoted(const std::string& text) {
  Lines quoted;
  for (size_t start = text.find('`'); start != std::string::npos;) {
    const size_t end = text.find('`', start + 1);
    quoted.push_back(text.substr(start + 1, end - start - 1));
    start = text.find('`', end + 1);
  }
  return quoted;
}

Lines ExtensionsOf(const ArtFormat& format) {
  Lines extensions;
  for (const std::string_view extension : format.extensions) {
    if (!extension.empty()) extensions.push_back("." + std::string(extension));
  }
  return extensions;
}

// What the README's table of art files says: each row's format, then its extensions.
std::vector<Lines> ArtFormatsListed(const std::vector<Lines>& rows) {
  std::vector<Lines> listed;
  for (const Lines& cells : rows) {
    const std::string description = cells.at(1).substr(1);
    Lines format = {description.substr(0, description.find_first_of(":,"))};
    for (const std::string& extension : Quoted(cells.at(0))) format.push_back(extension);
    listed.push_back(format);
  }
  return listed;
}

std::vector<Lines> ArtFormatsOfTable() {
  std::vector<Lines> formats;
  for (const ArtFormat& format : ArtFormats()) {
    Lines row = {std::string(format.name)};
    for (const std::string& extension : ExtensionsOf(format)) row.push_back(extension);
    formats.push_back(row);
  }
  return formats;
}

TEST(DocumentedFormatsTest, ReadmeListsEachArtFormatWithItsExtensionsAndMagic) {
  const Lines readme = ReadLines(README_PATH);
  EXPECT_EQ(ArtFormatsListed(TableRows(readme, "| file | format |")), ArtFormatsOfTable());

  // The formats whose files are known by their first bytes, as the sentence before the table
  // names them.
  std::vector<std::string_view> with_magic;
  for (const ArtFormat& format : ArtFormats()) {
    if (!format.magic.empty()) with_magic.push_back(format.name);
  }
  std::string named;
  for (size_t at = 0; at < with_magic.size(); ++at) {
    named += (at == 0                       ? ""
              : at + 1 == with_magic.size() ? " and "
                                            : ", ") +
             std::string(with_magic[at]);
  }
  std::string text;
  for (const std::string& line : readme) text += line + " ";
  EXPECT_NE(text.find("known by the magic bytes " + named + " files begin with"), std::string::npos)
      << named;
}

// The manual page names each format on the line before its extensions: "XBin" then
// ".RI ( .xb ,".
TEST(DocumentedFormatsTest, ManualPageListsEachArtFormatWithItsExtensions) {
  const Lines section = Section(ReadLines(MAN_PAGE_PATH), ".SH MAKE YOUR OWN", "each with or");
  std::vector<Lines> listed;
  for (size_t at = 1; at < section.size(); ++at) {
    if (!section[at].starts_with(".RI (")) continue;
    Lines format = {section[at - 1]};
    for (const std::string& extension : DottedExtensions(section[at])) format.push_back(extension);
    listed.push_back(format);
  }
  EXPECT_EQ(listed, ArtFormatsOfTable());
}

TEST(DocumentedFormatsTest, ReadmeAndManualPageListEachRecordingFile) {
  Lines extensions;
  std::string videos;
  for (const player::RecordingFile& file : kRecordingFiles) {
    extensions.push_back("." + std::string(file.extension));
    if (file.video) videos += (videos.empty() ? "." : ", .") + std::string(file.extension);
  }

  const Lines readme = ReadLines(README_PATH);
  Lines in_readme;
  for (const Lines& cells : TableRows(readme, "| output |")) {
    for (const std::string& quoted : Quoted(cells.at(0))) {
      if (quoted.starts_with('.')) in_readme.push_back(quoted);
    }
  }
  EXPECT_EQ(in_readme, extensions);
  bool example_names_videos = false;
  for (const std::string& line : readme) {
    example_names_videos |= line.find("through ffmpeg (" + videos + ")") != std::string::npos;
  }
  EXPECT_TRUE(example_names_videos) << videos;

  Lines in_manual_page;
  for (const std::string& line : Section(ReadLines(MAN_PAGE_PATH), ".BI \\-\\-record", ".TP")) {
    if (!line.starts_with(".I ") && !line.starts_with(".IR ")) continue;
    for (const std::string& extension : DottedExtensions(line)) in_manual_page.push_back(extension);
  }
  EXPECT_EQ(in_manual_page, extensions);
}

}  // namespace
