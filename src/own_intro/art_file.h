// A screen of art from a file in one of the formats the scene uses, each optionally followed by
// a SAUCE record, read whole and then cut to the 80x25 cells of the intro's logo block. The
// formats are the rows of one table (ArtFormats), which chooses the reader and which every
// list of the formats is made from: the refusal of another file, the option's help, the fuzz
// target's kinds of file; a test holds the README and the manual page to it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "own_intro/sauce.h"
#include "own_intro/screen.h"
#include "own_intro/text_colours.h"

namespace own_intro {

// No art is larger than this many cells; a file that draws more is refused, so that a few
// bytes of cursor movement cannot make the reader take gigabytes.
constexpr size_t kLargestCanvas = size_t{1} << 22;

// A cell's colours as the file gave them in 24 bits, where it did (given), for the readers
// that take such colours beside the nearest text colours in the attribute.
struct CellColours {
  Rgb foreground{};
  Rgb background{};
  bool given = false;
};

struct Art {
  // The picture's width as the file draws it.
  int columns = kColumns;
  // The picture row by row, each row's first StoredColumns() cells: the intro never shows
  // more, so that a picture as wide as a record says (up to 65535) costs no more to draw or
  // clear than one of a screen's width.
  std::vector<Cell> cells;
  // Beside the cells, each one's 24-bit colours; empty when the file gave none.
  std::vector<CellColours> cell_colours;
  // The 80x25 cells the intro shows, from the row asked for; blank where the art is smaller.
  Screen screen;
  // The art's own character generator font and text colours, where the format carries them.
  std::optional<Font> font;
  std::optional<Palette> palette;
  std::optional<Sauce> sauce;
  // The width given for a format whose files have none of their own (BIN), or 0.
  int width_given = 0;
  // Attribute bit 7 is a bright background, not blink.
  bool ice_colours = false;
  // Each warning is printed once on standard error before the intro runs.
  std::vector<std::string> warnings;

  int StoredColumns() const { return std::min(columns, kColumns); }
  int Rows() const { return columns <= 0 ? 0 : static_cast<int>(cells.size()) / StoredColumns(); }
};

// A cell shows something unless it is a blank character on background colour 0.
bool Drawn(const Cell& cell, bool ice_colours);

// The widest picture any format lays out: XBin's and SAUCE's 16-bit width.
constexpr int kWidestArt = 65535;

// Reads the file and shows it from row `first_row` (counted from 0); `width`, when not 0, is
// the art's width in cells for a BIN, whatever its SAUCE record says. Throws UsageError with
// one line naming the file and the place.
Art ReadArtFile(const std::string& path, int first_row = 0, int width = 0);
// The same for a file's bytes already read; `path` names it in messages.
Art ReadArt(std::span<const uint8_t> file, const std::string& path, int first_row = 0,
            int width = 0);

// Each reader takes the bytes that come before the SAUCE record (art.sauce is already read)
// and fills in the picture, with whatever font, palette, colour mode and warnings go with it;
// `path` names the file in messages.
using ArtReader = void (*)(std::span<const uint8_t> content, const std::string& path, Art& art);
void ReadBin(std::span<const uint8_t> content, const std::string& path, Art& art);
void ReadXBin(std::span<const uint8_t> content, const std::string& path, Art& art);
void ReadAdf(std::span<const uint8_t> content, const std::string& path, Art& art);
void ReadIdf(std::span<const uint8_t> content, const std::string& path, Art& art);
void ReadAnsi(std::span<const uint8_t> content, const std::string& path, Art& art);
void ReadPcBoard(std::span<const uint8_t> content, const std::string& path, Art& art);
void ReadTundra(std::span<const uint8_t> content, const std::string& path, Art& art);

struct ArtFormat {
  // As users call it, to stand in a sentence: "BIN", "iCE Draw".
  std::string_view name;
  // Its files' extensions, lower case and without the dot; the second is empty where it has
  // one only.
  std::array<std::string_view, 2> extensions;
  // The bytes its files begin with, which choose it whatever the file's name; empty where
  // its files have none.
  std::string_view magic;
  ArtReader reader;
};

// Every format the intro reads, in the order they are listed to users.
std::span<const ArtFormat> ArtFormats();
// The formats as a sentence lists them: "BIN (.bin), ..., ANSI (.ans, .asc), ... or the
// project's own art source (.txt)".
std::string ArtFormatsText();

}  // namespace own_intro
