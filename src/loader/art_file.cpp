/*
 * Turns a file into an Art by splitting off its SAUCE record and handing the bytes before it to
 * the reader for its format. The XBin signature decides first, whatever the file is called; after
 * that the extension does. The readers work on a view into the loaded bytes, which therefore have
 * to live until the screen is filled. Errors leave as exceptions, so a returned Art is complete.
 */
#include "loader/art_file.h"

#include <algorithm>
#include <sstream>

#include "loader/art_source.h"
#include "loader/errors.h"
#include "loader/file_name.h"
#include "loader/read_file.h"

namespace loader {

namespace {

// No screen of art comes near a mebibyte; a larger file is something else.
constexpr size_t kLargestArtFile = 1 << 20;

// The size test comes first, so a shorter file is not read past its end.
bool IsXBin(std::span<const uint8_t> bytes) {
  return bytes.size() >= 5 && std::equal(bytes.begin(), bytes.begin() + 5, "XBIN\x1A");
}

// A width of 0 counts as not stated and passes, as does a file without a record.
void CheckSauceWidth(const std::optional<Sauce>& sauce, uint16_t width, const std::string& path) {
  if (sauce && width != 0 && width != kColumns) {
    throw UsageError(path + ": SAUCE record: " + std::to_string(width) +
                     " columns; the intro shows 80");
  }
}

}  // namespace

Art ReadArtFile(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadFileBytes(path, kLargestArtFile);
  Art art;
  size_t content_size = bytes.size();
  art.sauce = ReadSauce(bytes, content_size);
  const std::span<const uint8_t> content(bytes.data(), content_size);
  if (art.sauce) art.ice_colours = (art.sauce->flags & kSauceIceColours) != 0;
  const std::string extension = LowerExtension(path);
  if (IsXBin(content) || extension == "xb") {
    bool ice_colours = false;
    art.screen = ReadXBin(content, path, ice_colours);
    // Either source is enough: the SAUCE flag set above is kept when the XBin header lacks its
    // own.
    art.ice_colours |= ice_colours;
  } else if (extension == "bin") {
    // A binary-text record gives half the width as its file type.
    if (art.sauce && art.sauce->data_type == kSauceDataTypeBinaryText) {
      // File type 40 stands for 80 columns and passes; 80 would mean 160 and is refused.
      CheckSauceWidth(art.sauce, static_cast<uint16_t>(art.sauce->file_type * 2), path);
    }
    art.screen = ReadBin(content, path);
  } else if (extension == "ans" || extension == "asc") {
    CheckSauceWidth(art.sauce, art.sauce ? art.sauce->width : 0, path);
    art.screen = ReadAnsi(content, path, art.warnings);
  } else if (extension == "txt") {
    std::istringstream stream(std::string(content.begin(), content.end()));
    Problems problems(path);
    art.screen = ReadArtSource(stream, problems);
    problems.ThrowFirst();
  } else {
    throw UsageError(path + ": not a kind of art the intro reads (.bin, .xb, .ans, .asc, .txt)");
  }
  return art;
}

}  // namespace loader
