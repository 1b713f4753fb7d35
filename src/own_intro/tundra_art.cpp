// Tundra: after its header, text drawn at a cursor, with commands that move the cursor or
// draw one character in new colours of 24 bits. Text mode has 16 colours, so colours other
// than the VGA's become the art's own palette.
#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "own_intro/art_bytes.h"
#include "own_intro/errors.h"
#include "own_intro/text_canvas.h"
#include "own_intro/text_colours.h"

namespace own_intro {

namespace {

constexpr size_t kHeaderSize = 9;
constexpr uint8_t kPosition = 1;
constexpr uint8_t kForeground = 2;
constexpr uint8_t kBackground = 4;
constexpr uint8_t kBoth = 6;

uint32_t Big32(std::span<const uint8_t> bytes, size_t at) {
  return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 |
         bytes[at + 3];
}

// One step of the drawing: a character in its colours, or a move of the cursor.
struct Step {
  bool move = false;
  uint32_t row = 0, column = 0;
  uint8_t character = 0;
  Rgb foreground{}, background{};
};

std::vector<Step> ReadSteps(std::span<const uint8_t> content, const std::string& path) {
  std::vector<Step> steps;
  // As TundraDraw's viewers do, a character before any colour command is black on black.
  Rgb foreground{}, background{};
  for (size_t at = kHeaderSize; at < content.size();) {
    const uint8_t byte = content[at];
    const auto need = [&](size_t size) {
      if (content.size() - at < size) throw UsageError(AtOffset(path, at) + "a command ends early");
    };
    // A colour is four bytes: a zero, then red, green and blue.
    const auto colour = [&](size_t offset) {
      return Rgb{content[offset + 1], content[offset + 2], content[offset + 3]};
    };
    Step step;
    if (byte == kPosition) {
      need(9);
      step.move = true;
      step.row = Big32(content, at + 1);
      step.column = Big32(content, at + 5);
      at += 9;
    } else if (byte == kForeground || byte == kBackground) {
      need(6);
      (byte == kForeground ? foreground : background) = colour(at + 2);
      step.character = content[at + 1];
      at += 6;
    } else if (byte == kBoth) {
      need(10);
      foreground = colour(at + 2);
      background = colour(at + 6);
      step.character = content[at + 1];
      at += 10;
    } else {
      step.character = byte;
      at += 1;
    }
    step.foreground = foreground;
    step.background = background;
    steps.push_back(step);
  }
  return steps;
}

// Each colour of the steps as a text colour: the VGA's own where every colour is one of them,
// else the art's palette, black and then the colours in the order of their first use, the
// nearest of the first 16 for any after those.
std::map<Rgb, int> TextColours(const std::vector<Step>& steps, const std::string& path, Art& art) {
  std::vector<Rgb> colours = {Rgb{}};
  std::map<Rgb, int> text_colours = {{Rgb{}, 0}};
  for (const Step& step : steps) {
    if (step.move) continue;
    for (const Rgb& colour : {step.foreground, step.background}) {
      if (text_colours.emplace(colour, static_cast<int>(colours.size())).second) {
        colours.push_back(colour);
      }
    }
  }
  const bool all_vga = std::all_of(colours.begin(), colours.end(), [](const Rgb& colour) {
    return ColourDistance(colour, kVgaPalette, NearestColour(colour, kVgaPalette)) == 0;
  });
  if (all_vga) {
    for (auto& [colour, text_colour] : text_colours) {
      text_colour = NearestColour(colour, kVgaPalette);
    }
    return text_colours;
  }
  Palette palette = kVgaPalette;
  const int kept = static_cast<int>(std::min<size_t>(colours.size(), kTextColours));
  for (int index = 0; index < kept; ++index) {
    for (int component = 0; component < 3; ++component) {
      palette[index * 3 + component] = colours[index][component] >> 2;
    }
  }
  for (auto& [colour, text_colour] : text_colours) {
    if (text_colour >= kept) text_colour = NearestColour(colour, palette, kept);
  }
  art.palette = palette;
  if (colours.size() > kTextColours) {
    art.warnings.push_back(path + ": " + std::to_string(colours.size()) +
                           " colours; text mode shows 16, so each after the first 16 is shown "
                           "as the nearest of those");
  }
  return text_colours;
}

}  // namespace

void ReadTundra(std::span<const uint8_t> content, const std::string& path, Art& art) {
  if (content.size() < kHeaderSize || content[0] != 24 ||
      !std::equal(content.begin() + 1, content.begin() + kHeaderSize, "TUNDRA24")) {
    throw UsageError(AtOffset(path, 0) + "no Tundra header (18h \"TUNDRA24\")");
  }
  int columns = kColumns;
  if (art.sauce && art.sauce->data_type == kSauceDataTypeCharacter &&
      art.sauce->file_type == kSauceFileTypeTundra && art.sauce->width > 0) {
    columns = art.sauce->width;
  }
  const std::vector<Step> steps = ReadSteps(content, path);
  const std::map<Rgb, int> text_colours = TextColours(steps, path, art);
  TextCanvas canvas(columns, path);
  for (const Step& step : steps) {
    if (step.move) {
      // The position is the row, then the column, both counted from 0.
      constexpr uint32_t kFar = 1u << 30;
      canvas.MoveTo(static_cast<int>(std::min(step.row, kFar)),
                    static_cast<int>(std::min(step.column, kFar)));
      continue;
    }
    const int foreground = text_colours.at(step.foreground);
    const int background = text_colours.at(step.background);
    // A background of the bright half is attribute bit 7, shown as one in iCE colours.
    if (background >= 8) art.ice_colours = true;
    canvas.Put({step.character, static_cast<uint8_t>(background << 4 | foreground)});
  }
  canvas.Finish(art);
}

}  // namespace own_intro
