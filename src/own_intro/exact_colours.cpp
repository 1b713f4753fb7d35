#include "own_intro/exact_colours.h"

#include <algorithm>
#include <map>
#include <vector>

namespace own_intro {

namespace {

bool Blank(uint8_t character) {
  return character == 0x00 || character == ' ' || character == 0xFF;
}

bool IsVgaColour(const Rgb& colour) {
  return ColourDistance(colour, kVgaPalette, NearestColour(colour, kVgaPalette)) == 0;
}

// A shown cell: where it is on the screen, and the colours it shows.
struct Shown {
  int screen_cell = 0;
  CellColours colours;
};

// The colours of each shown cell: those the file gave, else those of its attribute.
std::vector<Shown> ShownColours(int first_row, const Art& art) {
  std::vector<Shown> shown;
  const int columns = art.StoredColumns();
  const int rows = std::min(kRows, art.Rows() - first_row);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const size_t at = static_cast<size_t>(first_row + row) * columns + column;
      const Cell& cell = art.cells[at];
      CellColours colours = art.cell_colours[at];
      if (!colours.given) {
        colours.foreground = VgaColour(cell.attribute & 0x0F);
        colours.background = VgaColour((cell.attribute >> 4) & (art.ice_colours ? 0x0F : 0x07));
      }
      shown.push_back({row * kColumns + column, colours});
    }
  }
  return shown;
}

}  // namespace

void GiveExactColours(const std::string& path, int first_row, Art& art) {
  if (art.cell_colours.empty()) return;
  const std::vector<Shown> shown = ShownColours(first_row, art);
  if (std::none_of(shown.begin(), shown.end(),
                   [](const Shown& cell) { return cell.colours.given; })) {
    return;
  }
  // The colours in the order of first use, backgrounds apart from those only drawn in, and
  // how many cells each background fills. A blank cell shows no foreground.
  std::vector<Rgb> backgrounds, foregrounds;
  std::map<Rgb, int> cells_of_background;
  const auto add = [](std::vector<Rgb>& colours, const Rgb& colour) {
    if (std::find(colours.begin(), colours.end(), colour) == colours.end())
      colours.push_back(colour);
  };
  for (const Shown& cell : shown) {
    add(backgrounds, cell.colours.background);
    ++cells_of_background[cell.colours.background];
    if (!Blank(art.screen[cell.screen_cell].character)) add(foregrounds, cell.colours.foreground);
  }
  std::vector<Rgb> colours = backgrounds;
  for (const Rgb& colour : foregrounds) add(colours, colour);
  if (std::all_of(colours.begin(), colours.end(), IsVgaColour)) return;
  if (colours.size() > kTextColours) {
    art.warnings.push_back(path + ": " + std::to_string(colours.size()) +
                           " colours in the cells shown; text mode shows 16, so each 24-bit "
                           "colour is shown as the nearest of the VGA's");
    return;
  }
  // Colour 0 is the paper the bars cross: black where the art has it, as for all art, else
  // the background most cells show. Backgrounds come first, as an attribute has three bits
  // for them unless the art is in iCE colours.
  Rgb paper{};
  if (std::find(colours.begin(), colours.end(), Rgb{}) == colours.end()) {
    paper = std::max_element(cells_of_background.begin(), cells_of_background.end(),
                             [](const auto& a, const auto& b) { return a.second < b.second; })
                ->first;
  }
  std::vector<Rgb> order = {paper};
  for (const Rgb& colour : backgrounds) add(order, colour);
  for (const Rgb& colour : foregrounds) add(order, colour);
  std::map<Rgb, int> index;
  Palette palette{};
  for (size_t at = 0; at < order.size(); ++at) {
    index[order[at]] = static_cast<int>(at);
    for (int component = 0; component < 3; ++component) {
      palette[at * 3 + component] = order[at][component] >> 2;
    }
  }
  const auto background_count =
      static_cast<size_t>(std::find_if(order.begin(), order.end(),
                                       [&](const Rgb& colour) {
                                         return std::find(backgrounds.begin(), backgrounds.end(),
                                                          colour) == backgrounds.end() &&
                                                colour != paper;
                                       }) -
                          order.begin());
  // More than 8 backgrounds need attribute bit 7 for them, as bright backgrounds do.
  if (background_count > 8) art.ice_colours = true;
  for (const Shown& cell : shown) {
    Cell& screen_cell = art.screen[cell.screen_cell];
    const int background = index.at(cell.colours.background);
    const int foreground =
        index.count(cell.colours.foreground) != 0
            ? index.at(cell.colours.foreground)
            : NearestColour(cell.colours.foreground, palette, static_cast<int>(order.size()));
    const bool bit_7 = art.ice_colours ? background >= 8 : (screen_cell.attribute & 0x80) != 0;
    screen_cell.attribute =
        static_cast<uint8_t>((bit_7 ? 0x80 : 0) | (background & 0x07) << 4 | foreground);
  }
  art.palette = palette;
}

}  // namespace own_intro
