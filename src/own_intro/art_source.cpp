#include "own_intro/art_source.h"

#include <cctype>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "own_intro/cp437_text.h"

namespace own_intro {

namespace {

constexpr char32_t kRowEnd = U'|';

struct Layer {
  int first_line = 0;  // line number in the source of the first row
  std::vector<std::u32string> rows;
  // A row that is not UTF-8 is reported where it is read, and stays in the layer as a row
  // of its own, so that it counts as a row and is never taken for a blank one.
  std::vector<bool> readable;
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
  const auto is_hex_digit = [](char32_t c) {
    return c < 0x80 && std::isxdigit(static_cast<int>(c));
  };
  if (entry.size() < 4 || entry[1] != U' ' || !is_hex_digit(entry[2]) || !is_hex_digit(entry[3]) ||
      (entry.size() > 4 && entry[4] != U' ') || entry[0] == U' ' || entry[0] == kRowEnd) {
    problems.AtLine(line_number, "a legend entry is a letter, a space and two hex digits");
    return;
  }
  const std::string digits{static_cast<char>(entry[2]), static_cast<char>(entry[3])};
  const auto attribute = static_cast<uint8_t>(std::stoi(digits, nullptr, 16));
  if (!source.legend.emplace(entry[0], attribute).second) {
    problems.AtLine(line_number, "legend letter " + Quoted(entry[0]) + " is given twice");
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
      target = Layer{line_number + 1, {}, {}};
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
      layer->readable.push_back(line.has_value());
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
    Layer& layer = **layer_read;
    while (!layer.rows.empty() && layer.readable.back() &&
           layer.rows.back().find_first_not_of(U" \t") == std::u32string::npos) {
      layer.rows.pop_back();  // blank lines after the last row
      layer.readable.pop_back();
    }
  }
  return source;
}

// Returns the rows of a layer without their row-end marks, and reports a problem for each
// row of the wrong length.
std::vector<std::u32string> LayerCells(const std::optional<Layer>& layer, const std::string& name,
                                       Problems& problems) {
  if (!layer) {
    problems.InFile("no '" + name + "' layer");
    return {};
  }
  if (static_cast<int>(layer->rows.size()) != kRows) {
    problems.InFile("the " + name + " layer has " + std::to_string(layer->rows.size()) + " rows, " +
                    std::to_string(kRows) + " required");
  }
  std::vector<std::u32string> cells;
  for (size_t row = 0; row < layer->rows.size(); ++row) {
    std::u32string text = layer->rows[row];
    const int line_number = layer->first_line + static_cast<int>(row);
    if (!layer->readable[row]) {
      cells.emplace_back();
      continue;
    }
    if (text.empty() || text.back() != kRowEnd) {
      problems.AtLine(line_number,
                      name + " row " + std::to_string(row + 1) + " does not end with '|'");
    } else {
      text.pop_back();
    }
    if (static_cast<int>(text.size()) != kColumns) {
      problems.AtLine(line_number, name + " row " + std::to_string(row + 1) + " has " +
                                       std::to_string(text.size()) + " cells, " +
                                       std::to_string(kColumns) + " required");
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
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      Cell& cell = screen[row * kColumns + column];
      if (row < static_cast<int>(characters.size()) &&
          column < static_cast<int>(characters[row].size())) {
        const char32_t code_point = characters[row][column];
        if (const std::optional<uint8_t> code = CodePage437(code_point)) {
          cell.character = *code;
        } else {
          problems.AtCell(row + 1, column + 1,
                          Quoted(code_point) + " is not a character of code page 437");
        }
      }
      if (row < static_cast<int>(attributes.size()) &&
          column < static_cast<int>(attributes[row].size())) {
        const char32_t letter = attributes[row][column];
        if (const auto entry = source.legend.find(letter); entry != source.legend.end()) {
          cell.attribute = entry->second;
        } else {
          problems.AtCell(row + 1, column + 1,
                          "attribute letter " + Quoted(letter) + " is not in the legend");
        }
      }
    }
  }
  return screen;
}

}  // namespace

Screen ReadArtSource(std::istream& stream, Problems& problems) {
  return BuildScreen(ReadSource(stream, problems), problems);
}

}  // namespace own_intro
