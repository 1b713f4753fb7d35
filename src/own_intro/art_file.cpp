#include "own_intro/art_file.h"

#include <algorithm>
#include <sstream>

#include "own_intro/art_source.h"
#include "own_intro/cp437_text.h"
#include "own_intro/errors.h"
#include "own_intro/exact_colours.h"
#include "own_intro/file_name.h"
#include "own_intro/input_facts.h"
#include "own_intro/read_file.h"

namespace own_intro {

namespace {

// No screen of art comes near a mebibyte; a larger file is something else.
constexpr size_t kLargestArtFile = 1 << 20;

bool Starts(std::span<const uint8_t> bytes, std::string_view magic) {
  return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

void ReadOwnSource(std::span<const uint8_t> content, const std::string& path, Art& art) {
  std::istringstream stream(std::string(content.begin(), content.end()));
  Problems problems(path);
  const Screen screen = ReadArtSource(stream, problems);
  problems.ThrowFirst();
  art.columns = kColumns;
  art.cells.assign(screen.begin(), screen.end());
}

constexpr ArtFormat kArtFormats[] = {
    // Character and attribute bytes, 80 cells a row unless SAUCE gives the width.
    {"BIN", {"bin"}, "", ReadBin},
    // Its header, its own font and palette if it has them, then the cells.
    {"XBin", {"xb"}, "XBIN\x1A", ReadXBin},
    // A palette, a font, then rows of 80 cells.
    {"Artworx", {"adf"}, "", ReadAdf},
    // Its header, the cells (runs compressed), a font and a palette.
    {"iCE Draw", {"idf"}, "", ReadIdf},
    // Code page 437 text with the escapes ANSI.SYS and art editors write.
    {"ANSI", {"ans", "asc"}, "", ReadAnsi},
    // Code page 437 text with @X colour codes.
    {"PCBoard", {"pcb"}, "", ReadPcBoard},
    // Text with commands that place the cursor and set 24-bit colours.
    {"Tundra", {"tnd"}, "\x18TUNDRA24", ReadTundra},
    // The form the default logo is written in (art_source.h).
    {"the project's own art source", {"txt"}, "", ReadOwnSource},
};

// A format's extensions with their dots: ".ans, .asc".
std::string ExtensionsText(const ArtFormat& format) {
  std::string text;
  for (const std::string_view extension : format.extensions) {
    if (!extension.empty()) text += (text.empty() ? "." : ", .") + std::string(extension);
  }
  return text;
}

// The reader for a file: by the magic bytes the formats that have them open with, else by
// the name's extension.
ArtReader ReaderFor(std::span<const uint8_t> content, const std::string& path) {
  for (const ArtFormat& format : kArtFormats) {
    if (!format.magic.empty() && Starts(content, format.magic)) return format.reader;
  }
  const std::string extension = LowerExtension(path);
  for (const ArtFormat& format : kArtFormats) {
    for (const std::string_view name : format.extensions) {
      if (!name.empty() && extension == name) return format.reader;
    }
  }
  std::string extensions;
  for (const ArtFormat& format : kArtFormats) {
    extensions += (extensions.empty() ? "" : ", ") + ExtensionsText(format);
  }
  throw UsageError(Printable(path) + ": not a kind of art the intro reads (" + extensions + ")");
}

// The family of VGA fonts SAUCE names ("IBM VGA", "IBM VGA 437", "IBM VGA50" and so on) is
// the font the intro shows; any other is not.
void CheckFontName(const std::string& path, Art& art) {
  if (art.font || !art.sauce || art.sauce->font_name.empty()) return;
  if (art.sauce->font_name.starts_with("IBM VGA")) return;
  // The record's text is code page 437, as the PC shows it.
  art.warnings.push_back(path + ": drawn for the font \"" +
                         DecodeCodePage437(art.sauce->font_name) +
                         "\"; the intro shows it in the VGA's");
}

// The 80x25 cells from `first_row` on, and one warning naming what is left out.
void TakeScreen(const std::string& path, int first_row, Art& art) {
  const int rows = art.Rows();
  if (first_row < 0 || (first_row > 0 && first_row >= rows)) {
    const InputFacts facts{
        .kind = "past-the-art",
        .where = "--art-row " + std::to_string(first_row),
        .values = {
            {"row", std::to_string(first_row)}, {"rows", std::to_string(rows)}, {"file", path}}};
    throw InputError(Input::kArtRow, NativeLine(facts), facts);
  }
  const int shown_rows = std::min(kRows, rows - first_row);
  const int shown_columns = art.StoredColumns();
  art.screen = Screen{};
  for (int row = 0; row < shown_rows; ++row) {
    const auto from = art.cells.begin() + static_cast<ptrdiff_t>(first_row + row) * shown_columns;
    std::copy_n(from, shown_columns, art.screen.begin() + row * kColumns);
  }
  if (art.columns > kColumns || first_row > 0 || rows > first_row + kRows) {
    art.warnings.push_back(path + ": " + std::to_string(art.columns) + "x" + std::to_string(rows) +
                           " cells; the intro shows columns 1-" + std::to_string(shown_columns) +
                           " of rows " + std::to_string(first_row + 1) + "-" +
                           std::to_string(first_row + shown_rows) + " and cuts the rest");
  }
}

}  // namespace

bool Drawn(const Cell& cell, bool ice_colours) {
  const uint8_t background = (cell.attribute >> 4) & (ice_colours ? 0x0F : 0x07);
  const bool blank = cell.character == 0x00 || cell.character == ' ' || cell.character == 0xFF;
  return !blank || background != 0;
}

std::span<const ArtFormat> ArtFormats() {
  return kArtFormats;
}

std::string ArtFormatsText() {
  std::string text;
  for (size_t at = 0; at < std::size(kArtFormats); ++at) {
    const ArtFormat& format = kArtFormats[at];
    if (at > 0) text += at + 1 == std::size(kArtFormats) ? " or " : ", ";
    text += std::string(format.name) + " (" + ExtensionsText(format) + ")";
  }
  return text;
}

Art ReadArt(std::span<const uint8_t> file, const std::string& file_name, int first_row, int width) {
  // Messages name the file as the user can read it, whatever characters its name holds.
  const std::string path = Printable(file_name);
  Art art;
  art.width_given = width;
  size_t content_size = file.size();
  art.sauce = ReadSauce(file, content_size);
  const std::span<const uint8_t> content = file.first(content_size);
  // A file of no art at all, or a SAUCE record alone, would play as a blank screen; that is
  // never what was meant.
  if (content.empty()) {
    throw UsageError(path + (art.sauce ? ": a SAUCE record and no art" : ": the file is empty"));
  }
  if (art.sauce) art.ice_colours = (art.sauce->flags & kSauceIceColours) != 0;
  const ArtReader reader = ReaderFor(content, file_name);
  if (width != 0 && reader != ReadBin) {
    art.warnings.push_back(path + ": --art-width is for BIN files; this art has its own width");
  }
  reader(content, path, art);
  // Art that draws no cell (only line ends, only colour changes, a header alone) would play as
  // a blank screen, as an empty file would.
  if (std::none_of(art.cells.begin(), art.cells.end(),
                   [&](const Cell& cell) { return Drawn(cell, art.ice_colours); })) {
    throw UsageError(path + ": no cell is drawn, so there is no picture to show");
  }
  CheckFontName(path, art);
  TakeScreen(path, first_row, art);
  GiveExactColours(path, first_row, art);
  return art;
}

Art ReadArtFile(const std::string& path, int first_row, int width) {
  const std::vector<uint8_t> bytes = ReadFileBytes(path, kLargestArtFile);
  return ReadArt(bytes, path, first_row, width);
}

}  // namespace own_intro
