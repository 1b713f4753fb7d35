#include "lost_frames.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "intro/intro_sequence.h"
#include "platform/emulated/machine/machine.h"
#include "raster/bars.h"
#include "video_reader.h"

namespace dos_test {
namespace {

constexpr int kWarmUpFrames = 10;
constexpr int kFadeInFrames = 63;
constexpr int kFadeOutFrames = 73;
// A bar lights 63 lines (its first one is black), each of another colour than the one above:
// the bars light and change at least that many. Text on the screens before and after them
// lights the dots on fewer: the lines of a few rows whose glyphs happen to cover them.
constexpr int kLeastLitLinesOfBars = 60;
// A correctly drawn frame repeats a non-black line only where DOSBox's 5-bit red or blue
// makes the top two steps of a bar alike, and where a bar begins at 0 over another one.
constexpr int kMostRepeatsOfACorrectFrame = 8;
// The 256 characters of CHARSET.COM light thousands of dots of the top four rows; once it
// has cleared its screen, only the cursor may light some.
constexpr int kCharsetRows = 4;
constexpr int kLeastLitDotsOfTheCharset = 1000;
constexpr int kMostLitDotsOfAClearedScreen = 64;

int LitDotsOfTheCharsetRows(const Image& picture) {
  int lit = 0;
  for (int y = 0; y < kCharsetRows * kCellHeight; ++y) {
    for (int x = 0; x < picture.width; ++x) lit += picture.Pixel(x, y) != 0;
  }
  return lit;
}

// For every raster line that has one, a dot that shows the background of a cell with a black
// background: colour 0. -1 for the other lines (the scroller's, a row on a coloured
// background).
std::optional<std::vector<int>> ColourZeroDots(const Font& font, const Cells& logo,
                                               int scroller_row) {
  std::vector<int> dots(raster::kRasterLines, -1);
  for (int line = 0; line < raster::kRasterLines; ++line) {
    const int row = line / kCellHeight;
    if (row == scroller_row) continue;
    for (int column = 0; column < kColumns && dots[line] < 0; ++column) {
      const size_t cell = (static_cast<size_t>(row) * kColumns + column) * 2;
      if ((logo[cell + 1] & 0x70) != 0) continue;
      const uint16_t bits = font.Row(logo[cell], line % kCellHeight);
      for (int dot = 0; dot < kCellWidth; ++dot) {
        if ((bits >> (kCellWidth - 1 - dot) & 1) == 0) {
          dots[line] = column * kCellWidth + dot;
          break;
        }
      }
    }
  }
  // The bars are told by the lines that have such a dot; art with too few lines of them
  // leaves nothing to tell them by.
  int lines_with_dots = 0;
  for (const int dot : dots) lines_with_dots += dot >= 0;
  if (lines_with_dots < raster::kRasterLines / 2) return std::nullopt;
  return dots;
}

}  // namespace

Cells ScreenWithTheFirstBars() {
  struct Seen {};
  Cells cells{};
  platform::emulated::Machine machine;
  machine.SetFrameSink([&](const platform::emulated::Frame& frame) {
    for (const auto& colours : frame.line_colours) {
      if (colours[0] != 0) {
        cells = frame.cells;
        throw Seen{};
      }
    }
  });
  try {
    platform::emulated::RunProgram(machine, &intro::IntroSequence);
  } catch (const Seen&) {
  }
  return cells;
}

LostFrames CountLostFrames(const std::string& video, const Font& dosbox_font, const Cells& logo,
                           int scroller_row) {
  LostFrames result;
  const std::optional<std::vector<int>> dots = ColourZeroDots(dosbox_font, logo, scroller_row);
  if (!dots) {
    result.error = "the logo leaves too few scan lines with a dot of colour 0";
    return result;
  }
  // Per frame of the video: whether it shows bars, and whether they are drawn coarsely.
  struct Drawn {
    bool bars = false;
    bool coarse = false;
  };
  std::vector<Drawn> frames;
  VideoReader reader(video);
  Image picture;
  bool charset_shown = false;
  std::optional<size_t> launch;
  while (reader.Next(picture)) {
    if (!launch) {
      const int lit = LitDotsOfTheCharsetRows(picture);
      charset_shown = charset_shown || lit >= kLeastLitDotsOfTheCharset;
      if (charset_shown && lit <= kMostLitDotsOfAClearedScreen) launch = frames.size();
    }
    // The lines no bar lights show the art's colour 0, its paper, at the fade's level: black
    // for the intro's own logo. No bar colour fills as many lines as the paper does.
    std::map<uint32_t, int> lines_of_colour;
    for (int line = 0; line < raster::kRasterLines; ++line) {
      if ((*dots)[line] >= 0) ++lines_of_colour[picture.Pixel((*dots)[line], line)];
    }
    const uint32_t paper =
        std::max_element(lines_of_colour.begin(), lines_of_colour.end(), [](auto& a, auto& b) {
          return a.second < b.second;
        })->first;
    int lit = 0;
    int changes = 0;
    int repeats = 0;
    for (int line = 0; line < raster::kRasterLines; ++line) {
      if ((*dots)[line] < 0) continue;
      const uint32_t colour = picture.Pixel((*dots)[line], line);
      lit += colour != paper;
      if (line == 0 || (*dots)[line - 1] < 0) continue;
      const uint32_t above = picture.Pixel((*dots)[line - 1], line - 1);
      changes += colour != above;
      repeats += colour != paper && colour == above;
    }
    // Between two frames with bars colour 0 keeps the last bar line's colour on every line.
    const bool bars = lit >= kLeastLitLinesOfBars && changes >= kLeastLitLinesOfBars;
    frames.push_back({bars, bars && repeats > kMostRepeatsOfACorrectFrame});
  }
  std::vector<size_t> with_bars;
  for (size_t index = 0; index < frames.size(); ++index) {
    if (frames[index].bars) with_bars.push_back(index);
  }
  const int calls[] = {
      kWarmUpFrames, kFadeInFrames,
      static_cast<int>(with_bars.size()) - kWarmUpFrames - kFadeInFrames - kFadeOutFrames,
      kFadeOutFrames};
  if (calls[2] < 1) {
    result.error = "the video shows " + std::to_string(with_bars.size()) +
                   " frames with bars, fewer than the intro draws";
    return result;
  }
  if (launch && *launch < with_bars.front()) {
    result.start_up = static_cast<int>(with_bars.front() - *launch);
  }
  // Each phase spans the frames after the last one with bars of the phase before, up to its
  // own last one with bars. A frame of the main display waits past the next retrace, so its
  // calls take two display frames each, the first of them with bars; the wait of the last
  // one falls into the fade-out's frames.
  const int expected[] = {calls[0], calls[1], 2 * calls[2] - 1, calls[3] + 1};
  size_t ordinal = 0;
  size_t span_start = with_bars.front();
  for (int phase = 0; phase < 4; ++phase) {
    PhaseFrames& counts = result.phases[phase];
    ordinal += calls[phase];
    const size_t span_end = with_bars[ordinal - 1] + 1;
    for (size_t index = span_start; index < span_end; ++index) {
      counts.shown += frames[index].bars;
      counts.coarse += frames[index].coarse;
    }
    counts.lost = static_cast<int>(span_end - span_start) - expected[phase];
    span_start = span_end;
  }
  return result;
}

}  // namespace dos_test
