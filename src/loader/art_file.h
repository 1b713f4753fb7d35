// A screen of art from a file in one of the formats the scene uses, read into the 80x25 cells
// of the intro's logo block:
//   .bin        BIN: character/attribute pairs, 160 bytes a row
//   .xb         XBin: its header, then the cells (compressed or not); no font or palette
//   .ans, .asc  ANSI: code page 437 text with the ANSI.SYS escapes art uses
//   .txt        the project's own art source (art_source.h)
// each optionally followed by a SAUCE record.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "loader/sauce.h"
#include "loader/screen.h"

namespace loader {

struct Art {
  Screen screen;
  std::optional<Sauce> sauce;
  // Attribute bit 7 is a bright background, not blink.
  bool ice_colours = false;
  // Each warning is printed once on standard error before the intro runs.
  std::vector<std::string> warnings;
};

// Throws UsageError with one line naming the file and the place.
Art ReadArtFile(const std::string& path);

// Each reader takes the bytes that come before the SAUCE record; `path` names the file in
// messages.
Screen ReadBin(std::span<const uint8_t> content, const std::string& path);
Screen ReadXBin(std::span<const uint8_t> content, const std::string& path, bool& ice_colours);
Screen ReadAnsi(std::span<const uint8_t> content, const std::string& path,
                std::vector<std::string>& warnings);

}  // namespace loader
