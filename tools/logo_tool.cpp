// Build-time tool: reads the logo screen as drawn in its text source, checks every layout
// rule of the screen, and writes the C++ source that embeds it as assets::LogoImage.
//
//   logo_tool SOURCE OUTPUT
//
// The source has three parts, each opened by a line holding only its name:
//   legend      one line per attribute: a letter, the attribute in hex, a description
//   characters  25 rows of 80 characters as they appear on screen (UTF-8)
//   attributes  25 rows of 80 legend letters, one per cell
// Every row of the two layers ends with '|', so that editors keep trailing spaces. Lines
// starting with '#' and blank lines are ignored outside the layers.

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "player/cp437.h"

namespace {

using namespace std::literals;

constexpr int kWidth = 80;
constexpr int kHeight = 25;
constexpr int kCellCount = kWidth * kHeight;
constexpr char32_t kRowEnd = U'|';

// Code page 437 as Unicode; code 00h is never matched, its blank being the space's.
constexpr std::u32string_view kCodePage437(player::kCp437ToUnicode, 256);

constexpr uint8_t kSpace = 0x20;
constexpr uint8_t kBlinkBit = 0x80;
constexpr std::string_view kLogoCharacters = "\xDB\xDC\xDD\xDE\xDF\xB0\xB1\xB2\xFE\x20"sv;
constexpr std::string_view kFrameCharacters = "\xB9\xBB\xBC\xC4\xC8\xC9\xCD\xCE\x2D\xF9\xFA\x20"sv;
constexpr std::array<uint8_t, 2> kFrameAttributes = {0x04, 0x0C};
constexpr uint8_t kWhite = 0x0F;

struct AttributeCount {
  uint8_t attribute;
  int cells;
};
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
constexpr int kBackgroundLastRow = 9;
constexpr int kBackgroundFirstColumn = 4;
constexpr int kBackgroundLastColumn = 75;

struct Cell {
  uint8_t character = kSpace;
  uint8_t attribute = 0;
};
using Screen = std::array<Cell, kCellCount>;

// Every problem found, so that one run shows all that is wrong with the source. Problems
// of the whole file (counts, missing rows) come first; cells and lines follow, the first
// few dozen of them.
class Problems {
 public:
  explicit Problems(std::string path) : path_(std::move(path)) {}

  void AtLine(int line, const std::string& message) {
    local_.push_back(path_ + ":" + std::to_string(line) + ": " + message);
  }
  void AtCell(int row, int column, const std::string& message) {
    local_.push_back(path_ + ": row " + std::to_string(row) + ", column " + std::to_string(column) +
                     ": " + message);
  }
  void InFile(const std::string& message) { whole_file_.push_back(path_ + ": " + message); }

  bool Any() const { return !whole_file_.empty() || !local_.empty(); }

  void Print(std::ostream& stream) const {
    constexpr size_t kShown = 40;
    for (const std::string& message : whole_file_) stream << message << '\n';
    for (size_t index = 0; index < local_.size() && index < kShown; ++index) {
      stream << local_[index] << '\n';
    }
    if (local_.size() > kShown) stream << "... and " << local_.size() - kShown << " more\n";
  }

 private:
  std::string path_;
  std::vector<std::string> whole_file_;
  std::vector<std::string> local_;
};

std::string Hex(uint8_t value) {
  char text[4];
  std::snprintf(text, sizeof text, "%02Xh", value);
  return text;
}

std::string Utf8(char32_t code_point) {
  std::string text;
  if (code_point < 0x80) {
    text += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    text += static_cast<char>(0xC0 | (code_point >> 6));
    text += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    text += static_cast<char>(0xE0 | (code_point >> 12));
    text += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (code_point >> 18));
    text += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code_point & 0x3F));
  }
  return text;
}

// "'█' (DBh)": how a character is named in messages.
std::string Describe(uint8_t character) {
  return "'" + Utf8(kCodePage437[character]) + "' (" + Hex(character) + ")";
}

// Decodes one line of UTF-8; nothing if it is malformed.
std::optional<std::u32string> DecodeUtf8(std::string_view text) {
  std::u32string decoded;
  size_t index = 0;
  while (index < text.size()) {
    const auto lead = static_cast<uint8_t>(text[index]);
    int length = 0;
    char32_t code_point = 0;
    if (lead < 0x80) {
      length = 1, code_point = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, code_point = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, code_point = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, code_point = lead & 0x07;
    } else {
      return std::nullopt;
    }
    if (index + length > text.size()) return std::nullopt;
    for (int offset = 1; offset < length; ++offset) {
      const auto next = static_cast<uint8_t>(text[index + offset]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      code_point = (code_point << 6) | (next & 0x3F);
    }
    decoded += code_point;
    index += length;
  }
  return decoded;
}

std::optional<uint8_t> CodePage437(char32_t code_point) {
  for (size_t code = 1; code < kCodePage437.size(); ++code) {
    if (kCodePage437[code] == code_point) return static_cast<uint8_t>(code);
  }
  return std::nullopt;
}

struct Layer {
  int first_line = 0;  // line number in the source of the first row
  std::vector<std::u32string> rows;
};

struct Source {
  std::map<char32_t, uint8_t> legend;
  std::optional<Layer> characters;
  std::optional<Layer> attributes;
};

std::string Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

void ReadLegendEntry(const std::u32string& entry, int line_number, Source& source,
                     Problems& problems) {
  // "<letter> <two hex digits> <description>"
  const auto IsHexDigit = [](char32_t c) { return c < 0x80 && std::isxdigit(static_cast<int>(c)); };
  if (entry.size() < 4 || entry[1] != U' ' || !IsHexDigit(entry[2]) || !IsHexDigit(entry[3]) ||
      (entry.size() > 4 && entry[4] != U' ') || entry[0] == U' ' || entry[0] == kRowEnd) {
    problems.AtLine(line_number, "a legend entry is a letter, a space and two hex digits");
    return;
  }
  const std::string digits{static_cast<char>(entry[2]), static_cast<char>(entry[3])};
  const auto attribute = static_cast<uint8_t>(std::stoi(digits, nullptr, 16));
  if (!source.legend.emplace(entry[0], attribute).second) {
    problems.AtLine(line_number, "legend letter '" + Utf8(entry[0]) + "' is given twice");
  }
}

Source ReadSource(std::istream& stream, Problems& problems) {
  Source source;
  bool in_legend = false;
  Layer* layer = nullptr;
  std::string raw_line;
  int line_number = 0;
  while (std::getline(stream, raw_line)) {
    ++line_number;
    if (!raw_line.empty() && raw_line.back() == '\r') raw_line.pop_back();
    if (line_number == 1 && raw_line.starts_with("\xEF\xBB\xBF")) raw_line.erase(0, 3);  // BOM
    const std::string keyword = Trimmed(raw_line);
    if (keyword == "legend") {
      in_legend = true;
      layer = nullptr;
      continue;
    }
    if (keyword == "characters" || keyword == "attributes") {
      std::optional<Layer>& target =
          keyword == "characters" ? source.characters : source.attributes;
      if (target) problems.AtLine(line_number, "a second '" + keyword + "' layer");
      target = Layer{line_number + 1, {}};
      layer = &*target;
      in_legend = false;
      continue;
    }
    const std::optional<std::u32string> line = DecodeUtf8(raw_line);
    if (!line) problems.AtLine(line_number, "not valid UTF-8");
    // A layer runs to the next part or the end of the file, every line a row, so that a row
    // an editor has emptied is reported rather than taken for the end of the layer.
    if (layer != nullptr) {
      layer->rows.push_back(line.value_or(U""));
    } else if (!line || keyword.empty() || keyword.front() == '#') {
      continue;
    } else if (in_legend) {
      ReadLegendEntry(*line, line_number, source, problems);
    } else {
      problems.AtLine(line_number, "text outside the legend and the layers");
    }
  }
  for (std::optional<Layer>* layer_read : {&source.characters, &source.attributes}) {
    if (!*layer_read) continue;
    std::vector<std::u32string>& rows = (*layer_read)->rows;
    while (!rows.empty() && rows.back().find_first_not_of(U" \t") == std::u32string::npos) {
      rows.pop_back();  // blank lines after the last row
    }
  }
  return source;
}

// The rows of a layer with the row end taken off; problems for rows of the wrong length.
std::vector<std::u32string> LayerCells(const std::optional<Layer>& layer, const std::string& name,
                                       Problems& problems) {
  if (!layer) {
    problems.InFile("no '" + name + "' layer");
    return {};
  }
  if (static_cast<int>(layer->rows.size()) != kHeight) {
    problems.InFile("the " + name + " layer has " + std::to_string(layer->rows.size()) + " rows, " +
                    std::to_string(kHeight) + " required");
  }
  std::vector<std::u32string> cells;
  for (size_t row = 0; row < layer->rows.size(); ++row) {
    std::u32string text = layer->rows[row];
    const int line_number = layer->first_line + static_cast<int>(row);
    if (text.empty() || text.back() != kRowEnd) {
      problems.AtLine(line_number,
                      name + " row " + std::to_string(row + 1) + " does not end with '|'");
    } else {
      text.pop_back();
    }
    if (static_cast<int>(text.size()) != kWidth) {
      problems.AtLine(line_number, name + " row " + std::to_string(row + 1) + " has " +
                                       std::to_string(text.size()) + " cells, " +
                                       std::to_string(kWidth) + " required");
    }
    cells.push_back(std::move(text));
  }
  return cells;
}

// Builds the screen from the two layers; a cell that cannot be read stays a space.
Screen BuildScreen(const Source& source, Problems& problems) {
  const std::vector<std::u32string> characters =
      LayerCells(source.characters, "characters", problems);
  const std::vector<std::u32string> attributes =
      LayerCells(source.attributes, "attributes", problems);
  Screen screen{};
  for (int row = 0; row < kHeight; ++row) {
    for (int column = 0; column < kWidth; ++column) {
      Cell& cell = screen[row * kWidth + column];
      if (row < static_cast<int>(characters.size()) &&
          column < static_cast<int>(characters[row].size())) {
        const char32_t code_point = characters[row][column];
        if (const std::optional<uint8_t> code = CodePage437(code_point)) {
          cell.character = *code;
        } else {
          problems.AtCell(row + 1, column + 1,
                          "'" + Utf8(code_point) + "' is not a character of code page 437");
        }
      }
      if (row < static_cast<int>(attributes.size()) &&
          column < static_cast<int>(attributes[row].size())) {
        const char32_t letter = attributes[row][column];
        if (const auto entry = source.legend.find(letter); entry != source.legend.end()) {
          cell.attribute = entry->second;
        } else {
          problems.AtCell(row + 1, column + 1,
                          "attribute letter '" + Utf8(letter) + "' is not in the legend");
        }
      }
    }
  }
  return screen;
}

std::string AttributeList() {
  std::string list;
  for (const AttributeCount& count : kAttributeCounts) {
    list += (list.empty() ? "" : " ") + Hex(count.attribute);
  }
  return list;
}

void CheckCharacters(const Screen& screen, Problems& problems) {
  for (int row = 1; row <= kHeight; ++row) {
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
    for (int column = 1; column <= kWidth; ++column) {
      const Cell& cell = screen[(row - 1) * kWidth + column - 1];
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

// The frame: rows 19 and 21 span columns 4 to 77; row 20 holds it in columns 1-6 and 75-80
// and leaves columns 7-74 blank for the scroller.
void CheckFrame(const Screen& screen, Problems& problems) {
  const auto Character = [&](int row, int column) {
    return screen[(row - 1) * kWidth + column - 1].character;
  };
  for (const int row : {19, 21}) {
    for (int column = 1; column <= kWidth; ++column) {
      const bool inside = column >= 4 && column <= 77;
      const bool end = column == 4 || column == 77;
      if (!inside && Character(row, column) != kSpace) {
        problems.AtCell(row, column,
                        "the frame's row " + std::to_string(row) +
                            " spans columns 4-77 only, found " + Describe(Character(row, column)));
      } else if (end && Character(row, column) == kSpace) {
        problems.AtCell(row, column,
                        "the frame's row " + std::to_string(row) +
                            " starts in column 4 and ends in column 77, found a "
                            "space");
      }
    }
  }
  for (int column = 1; column <= kWidth; ++column) {
    const bool frame = column <= 6 || column >= 75;
    if (frame && Character(20, column) == kSpace) {
      problems.AtCell(20, column, "row 20 holds the frame in columns 1-6 and 75-80, found a space");
    } else if (!frame && Character(20, column) != kSpace) {
      problems.AtCell(20, column,
                      "row 20 leaves columns 7-74 blank for the scroller, found " +
                          Describe(Character(20, column)));
    }
  }
}

void CheckAttributes(const Screen& screen, Problems& problems) {
  std::map<uint8_t, int> found;
  for (int index = 0; index < kCellCount; ++index) {
    const Cell& cell = screen[index];
    const int row = index / kWidth + 1;
    const int column = index % kWidth + 1;
    ++found[cell.attribute];
    if ((cell.attribute & kBlinkBit) != 0) {
      problems.AtCell(row, column, "attribute " + Hex(cell.attribute) + " has the blink bit set");
    }
    if (cell.attribute == kWhite && cell.character != kSpace) {
      problems.AtCell(row, column,
                      "attribute 0Fh is for spaces only, found " + Describe(cell.character));
    }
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
  for (const auto& [attribute, cells] : found) {
    bool known = false;
    for (const AttributeCount& count : kAttributeCounts) known |= count.attribute == attribute;
    if (!known) {
      problems.InFile("attribute " + Hex(attribute) + " on " + std::to_string(cells) +
                      " cells is not one of " + AttributeList());
    }
  }
  for (const AttributeCount& count : kAttributeCounts) {
    const int cells = found.contains(count.attribute) ? found.at(count.attribute) : 0;
    if (cells != count.cells) {
      problems.InFile("attribute " + Hex(count.attribute) + " on " + std::to_string(cells) +
                      " cells, " + std::to_string(count.cells) + " required");
    }
  }
}

std::vector<uint8_t> ImageBytes(const Screen& screen) {
  std::vector<uint8_t> bytes;
  for (const uint16_t word : {kWidth, kHeight, kCellCount * 2}) {
    bytes.push_back(static_cast<uint8_t>(word & 0xFF));
    bytes.push_back(static_cast<uint8_t>(word >> 8));
  }
  for (const Cell& cell : screen) {
    bytes.push_back(cell.character);
    bytes.push_back(cell.attribute);
  }
  return bytes;
}

std::string GeneratedSource(const Screen& screen, const std::string& source_name) {
  const std::vector<uint8_t> bytes = ImageBytes(screen);
  std::ostringstream text;
  text << "// Generated by logo_tool from " << source_name << "; edit that, not this.\n"
       << "#include \"assets/logo_image.h\"\n\n"
       << "namespace assets {\n\n"
       << "const uint8_t LogoImage[6 + 4000] = {\n";
  const auto Line = [&](size_t first, size_t count) {
    text << "   ";
    for (size_t index = first; index < first + count; ++index) {
      char byte[8];
      std::snprintf(byte, sizeof byte, " 0x%02X,", bytes[index]);
      text << byte;
    }
    text << "\n";
  };
  Line(0, 6);
  for (int row = 0; row < kHeight; ++row) {
    text << "    // row " << row + 1 << "\n";
    constexpr size_t kPerLine = 16;
    const size_t row_start = 6 + static_cast<size_t>(row) * kWidth * 2;
    for (size_t offset = 0; offset < kWidth * 2; offset += kPerLine) {
      Line(row_start + offset, kPerLine);
    }
  }
  text << "};\n\n}  // namespace assets\n";
  return text.str();
}

}  // namespace

int main(int argument_count, char** arguments) {
  if (argument_count != 3) {
    std::cerr << "usage: logo_tool SOURCE OUTPUT\n";
    return 2;
  }
  const std::string source_path = arguments[1];
  const std::string output_path = arguments[2];
  std::ifstream input(source_path, std::ios::binary);
  if (!input) {
    std::cerr << "logo_tool: cannot read " << source_path << "\n";
    return 2;
  }
  Problems problems(source_path);
  const Source source = ReadSource(input, problems);
  const Screen screen = BuildScreen(source, problems);
  if (!problems.Any()) {
    CheckCharacters(screen, problems);
    CheckFrame(screen, problems);
    CheckAttributes(screen, problems);
  }
  if (problems.Any()) {
    std::cerr << "logo_tool: the logo screen does not pass its checks:\n";
    problems.Print(std::cerr);
    return 1;
  }
  const size_t slash = source_path.find_last_of('/');
  const std::string source_name =
      slash == std::string::npos ? source_path : source_path.substr(slash + 1);
  std::ofstream output(output_path, std::ios::binary | std::ios::trunc);
  output << GeneratedSource(screen, source_name);
  if (!output.flush()) {
    std::cerr << "logo_tool: cannot write " << output_path << "\n";
    return 2;
  }
  return 0;
}
