// Build-time tool: reads the logo screen as drawn in its text source and checks every layout
// rule of the default logo, reads the scroller's message and the credits, and writes the C++
// source that embeds the three as the intro's blocks, assets::kDefaultIntroBlocks.
//
//   logo_tool LOGO MESSAGE CREDITS OUTPUT
//
// The logo is in the project's art source format (own_intro/art_source.h); the message
// is the first line of its file, the credits up to four lines of theirs.

#include <array>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "own_intro/art_source.h"
#include "own_intro/cp437_text.h"
#include "own_intro/errors.h"
#include "own_intro/intro_data.h"

namespace {

using namespace std::literals;
using namespace own_intro;

constexpr uint8_t kSpace = 0x20;
// The background test in CheckAttributes masks with 0x70 and leaves this bit out, so it needs a
// check of its own: 0x84 blinks, yet counts there as a black background.
constexpr uint8_t kBlinkBit = 0x80;
// CheckCharacters describes this set and the next in words in its messages, so a change here has
// to be made there too.
constexpr std::string_view kLogoCharacters = "\xDB\xDC\xDD\xDE\xDF\xB0\xB1\xB2\xFE\x20"sv;
constexpr std::string_view kFrameCharacters = "\xB9\xBB\xBC\xC4\xC8\xC9\xCD\xCE\x2D\xF9\xFA\x20"sv;
// The three frame rows take nothing else, so 240 of the 356 + 447 cells that kAttributeCounts
// requires for these two lie there and 563 elsewhere.
constexpr std::array<uint8_t, 2> kFrameAttributes = {0x04, 0x0C};
constexpr uint8_t kWhite = 0x0F;

struct AttributeCount {
  uint8_t attribute;
  int cells;
};
// The exact number of cells for each attribute that may occur. The counts add up to 2000, the
// cells of an 80x25 screen, so raising one means lowering another, or no screen could pass.
constexpr std::array<AttributeCount, 7> kAttributeCounts = {{
    {0x04, 356},
    {0x07, 95},
    {0x08, 301},
    {0x0C, 447},
    {0x0F, 615},
    {0x4C, 176},
    {0x7C, 10},
}};

// The only cells with a background other than black lie in this box (1-based, inclusive).
constexpr int kBackgroundFirstRow = 2;
// The message in CheckAttributes repeats these bounds as plain text; keep the two the same.
constexpr int kBackgroundLastRow = 9;
constexpr int kBackgroundFirstColumn = 4;
constexpr int kBackgroundLastColumn = 75;

std::string AttributeList() {
  std::string list;
  for (const AttributeCount& count : kAttributeCounts) {
    list += (list.empty() ? "" : " ") + Hex(count.attribute);
  }
  return list;
}

// Goes on after a bad cell, so that one run reports them all. A cell in a frame row can be
// reported twice, for its character and for its attribute.
void CheckCharacters(const Screen& screen, Problems& problems) {
  for (int row = 1; row <= kRows; ++row) {
    const bool logo_row = row <= 13;
    const bool frame_row = row >= 19 && row <= 21;
    const std::string_view allowed = logo_row    ? kLogoCharacters
                                     : frame_row ? kFrameCharacters
                                                 : " "sv;
    const char* rule = logo_row    ? "rows 1-13 hold only blocks, half blocks, shades, small "
                                     "squares and spaces"
                       : frame_row ? "rows 19-21 hold only the frame's lines, hyphens, dots "
                                     "and spaces"
                                   : "rows 14-18 and 22-25 hold only spaces";
    for (int column = 1; column <= kColumns; ++column) {
      // Rows and columns count from 1, the screen's index from 0: row 19, column 4 is at 18 * 80 +
      // 3 = 1443.
      const Cell& cell = screen[(row - 1) * kColumns + column - 1];
      if (allowed.find(static_cast<char>(cell.character)) == std::string_view::npos) {
        problems.AtCell(row, column, std::string(rule) + ", found " + Describe(cell.character));
      }
      if (frame_row && cell.attribute != kFrameAttributes[0] &&
          cell.attribute != kFrameAttributes[1]) {
        problems.AtCell(
            row, column,
            "rows 19-21 take only attributes 04h and 0Ch, found " + Hex(cell.attribute));
      }
    }
  }
}

// Checks the scroller's frame: rows 19 and 21 span columns 4 to 77, and row 20 holds the
// frame in columns 1-6 and 75-80 and leaves columns 7-74 blank for the scroller.
void CheckFrame(const Screen& screen, Problems& problems) {
  const auto character_at = [&](int row, int column) {
    return screen[(row - 1) * kColumns + column - 1].character;
  };
  // Only the end columns have to be filled here: a space in columns 5-76 passes, while columns 1-3
  // and 78-80 must be spaces.
  for (const int row : {19, 21}) {
    for (int column = 1; column <= kColumns; ++column) {
      const bool inside = column >= 4 && column <= 77;
      const bool end = column == 4 || column == 77;
      if (!inside && character_at(row, column) != kSpace) {
        problems.AtCell(row, column,
                        "the frame's row " + std::to_string(row) +
                            " spans columns 4-77 only, found " +
                            Describe(character_at(row, column)));
      } else if (end && character_at(row, column) == kSpace) {
        problems.AtCell(row, column,
                        "the frame's row " + std::to_string(row) +
                            " starts in column 4 and ends in column 77, found a "
                            "space");
      }
    }
  }
  for (int column = 1; column <= kColumns; ++column) {
    const bool frame = column <= 6 || column >= 75;
    if (frame && character_at(20, column) == kSpace) {
      problems.AtCell(20, column, "row 20 holds the frame in columns 1-6 and 75-80, found a space");
    } else if (!frame && character_at(20, column) != kSpace) {
      problems.AtCell(20, column,
                      "row 20 leaves columns 7-74 blank for the scroller, found " +
                          Describe(character_at(20, column)));
    }
  }
}

// Works in two stages: cell by cell, counting the attributes on the way, then the totals, which
// belong to no single position.
void CheckAttributes(const Screen& screen, Problems& problems) {
  std::map<uint8_t, int> found;
  for (int index = 0; index < kCellCount; ++index) {
    const Cell& cell = screen[index];
    // Turns the index back into a position counted from 1: 1594 is row 1594 / 80 + 1 = 20, column
    // 1594 % 80 + 1 = 75.
    const int row = index / kColumns + 1;
    const int column = index % kColumns + 1;
    ++found[cell.attribute];
    if ((cell.attribute & kBlinkBit) != 0) {
      problems.AtCell(row, column, "attribute " + Hex(cell.attribute) + " has the blink bit set");
    }
    if (cell.attribute == kWhite && cell.character != kSpace) {
      problems.AtCell(row, column,
                      "attribute 0Fh is for spaces only, found " + Describe(cell.character));
    }
    // Bits 4-6 hold the background colour: 0x4C gives 0x40 and must lie in the box, 0x0C gives 0
    // and is not bound to it.
    const bool black_background = (cell.attribute & 0x70) == 0;
    const bool in_box = row >= kBackgroundFirstRow && row <= kBackgroundLastRow &&
                        column >= kBackgroundFirstColumn && column <= kBackgroundLastColumn;
    if (!black_background && !in_box) {
      problems.AtCell(row, column,
                      "attribute " + Hex(cell.attribute) +
                          " has a background; backgrounds other than black lie in rows 2-9, "
                          "columns 4-75");
    }
  }
  // An attribute outside the table is reported once, with its total. The cells it takes up also
  // leave at least one required count short in the loop below.
  for (const auto& [attribute, cells] : found) {
    bool known = false;
    for (const AttributeCount& count : kAttributeCounts) known |= count.attribute == attribute;
    if (!known) {
      problems.InFile("attribute " + Hex(attribute) + " on " + std::to_string(cells) +
                      " cells is not one of " + AttributeList());
    }
  }
  for (const AttributeCount& count : kAttributeCounts) {
    // An attribute that is nowhere on the screen has no entry and counts as 0. One cell changed
    // from 0x07 to 0x08 gives two problems, 94 cells instead of 95 and 302 instead of 301.
    const int cells = found.contains(count.attribute) ? found.at(count.attribute) : 0;
    if (cells != count.cells) {
      problems.InFile("attribute " + Hex(count.attribute) + " on " + std::to_string(cells) +
                      " cells, " + std::to_string(count.cells) + " required");
    }
  }
}

std::string GeneratedSource(const std::vector<uint8_t>& bytes) {
  std::ostringstream text;
  text << "// Generated by logo_tool from logo.txt, message.txt and credits.txt; edit those, not "
          "this.\n"
       << "#include \"assets/intro_blocks.h\"\n\n"
       << "namespace assets {\n\n"
       << "// Last in the program image, where flumox96 --make-com finds them.\n"
       << "[[gnu::section(\".intro_blocks\")]] const uint8_t kDefaultIntroBlocks[" << bytes.size()
       << "] = {\n";
  constexpr size_t kPerLine = 16;
  for (size_t line = 0; line < bytes.size(); line += kPerLine) {
    text << "   ";
    for (size_t index = line; index < bytes.size() && index < line + kPerLine; ++index) {
      // The space, 0x, two digits, the comma and the closing null take 7 of these 8 chars. The
      // comma after the last value is legal in an initializer list.
      char byte[8];
      std::snprintf(byte, sizeof byte, " 0x%02X,", bytes[index]);
      text << byte;
    }
    text << "\n";
  }
  text << "};\n\n}  // namespace assets\n";
  return text.str();
}

// Throws for an empty file as well as for one that does not open, since getline then extracts
// nothing and fails. A blank first line is returned as an empty string, and a line without a
// newline at its end is accepted.
std::string FirstLine(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::string line;
  if (!file || !std::getline(file, line)) throw own_intro::UsageError("cannot read " + path);
  // Binary mode keeps the carriage return of a CRLF line end, which would otherwise become part of
  // the message.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

// Returns 2 for a wrong argument count, an unreadable logo or an output that cannot be written,
// and 1 when the logo breaks a rule or reading the message or credits throws.
int main(int argument_count, char** arguments) {
  if (argument_count != 5) {
    std::cerr << "usage: logo_tool LOGO MESSAGE CREDITS OUTPUT\n";
    return 2;
  }
  const std::string logo_path = arguments[1];
  const std::string output_path = arguments[4];
  std::ifstream input(logo_path, std::ios::binary);
  if (!input) {
    std::cerr << "logo_tool: cannot read " << logo_path << "\n";
    return 2;
  }
  IntroData data;
  Problems problems(logo_path);
  data.logo = ReadArtSource(input, problems);
  // The layout checks run only on a screen that was read without problems. All three then run,
  // whatever the first ones find, so their problems are printed together.
  if (!problems.Any()) {
    CheckCharacters(data.logo, problems);
    CheckFrame(data.logo, problems);
    CheckAttributes(data.logo, problems);
  }
  if (problems.Any()) {
    std::cerr << "logo_tool: the logo screen does not pass its checks:\n";
    problems.Print(std::cerr);
    return 1;
  }
  try {
    data.message = MessageFromText(FirstLine(arguments[2]));
    data.credits = ReadCredits(arguments[3]);
  } catch (const std::exception& error) {
    std::cerr << "logo_tool: " << error.what() << "\n";
    return 1;
  }
  // Opening truncates the file, so it waits until the logo, message and credits have been
  // accepted; a rejected input leaves an earlier output as it was.
  std::ofstream output(output_path, std::ios::binary | std::ios::trunc);
  output << GeneratedSource(EncodeBlocks(data));
  // Writes are buffered, so a full disk may show only at the flush. A failed open is caught here
  // too, as the stream stays in its failed state.
  if (!output.flush()) {
    std::cerr << "logo_tool: cannot write " << output_path << "\n";
    return 2;
  }
  return 0;
}
