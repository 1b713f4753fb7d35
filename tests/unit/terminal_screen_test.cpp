// Frames turned into terminal output, read back through a small terminal of the test's own.
#include "player/terminal/terminal_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "intro/intro_sequence.h"
#include "platform/emulated/machine/machine.h"
#include "platform/emulated/vga/colour_lookup.h"
#include "player/terminal/terminal_pictures.h"
#include "presentation/frame_resampler.h"

namespace {

using namespace platform::emulated;
using player::CellLook;
using player::ColourMode;
using player::kNoColour;
using player::LookOfCell;
using player::TerminalPictures;
using player::TerminalScreen;
using player::Xterm256Colour;

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kGrey = 0xAAAAAA;
constexpr uint32_t kYellow = 0xFFFF55;
constexpr uint32_t kNavy = 0x0000AA;
constexpr uint32_t kSky = 0x5555FF;

// A still screen of spaces in attribute 07h, where colour n is the grey n * 11h and colour 0
// is black.
Frame PlainFrame() {
  Frame frame;
  for (size_t at = 0; at < frame.cells.size(); at += 2) {
    frame.cells[at] = ' ';
    frame.cells[at + 1] = 0x07;
  }
  for (auto& line : frame.line_colours) {
    for (uint32_t colour = 0; colour < 16; ++colour) line[colour] = colour * 0x111111;
  }
  return frame;
}

void SetCell(Frame& frame, int column, int row, uint8_t character, uint8_t attribute) {
  const size_t at = static_cast<size_t>(row * kTextColumns + column) * 2;
  frame.cells[at] = character;
  frame.cells[at + 1] = attribute;
}

void SetLines(Frame& frame, int first, int count, int colour, uint32_t rgb) {
  for (int line = first; line < first + count; ++line) frame.line_colours[line][colour] = rgb;
}

// Just enough of a terminal to read the screen's output back: cursor positioning and
// movement, true and 256 colours, clearing, synchronized output.
class ReadBackTerminal {
 public:
  struct Cell {
    char32_t glyph = U' ';
    std::optional<uint32_t> foreground;
    std::optional<uint32_t> background;
  };

  ReadBackTerminal() : cells_(kTextColumns * kTextRows) {}

  void Feed(std::string_view bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
      if (bytes[at] == '\x1b') {
        at = Escape(bytes, at);
      } else {
        at = Glyph(bytes, at);
      }
    }
  }

  const Cell& At(int column, int row) const { return cells_[row * kTextColumns + column]; }
  int glyphs_written = 0;
  int colour_changes = 0;
  bool synchronized = false;
  std::vector<std::string> faults;

 private:
  size_t Escape(std::string_view bytes, size_t at) {
    if (at + 1 >= bytes.size() || bytes[at + 1] != '[') {
      faults.push_back("bare escape");
      return at + 1;
    }
    size_t end = at + 2;
    const bool private_mode = end < bytes.size() && bytes[end] == '?';
    if (private_mode) ++end;
    std::vector<int> numbers(1, -1);
    for (; end < bytes.size() && (std::isdigit(bytes[end]) || bytes[end] == ';'); ++end) {
      if (bytes[end] == ';') {
        numbers.push_back(-1);
      } else {
        numbers.back() = std::max(numbers.back(), 0) * 10 + (bytes[end] - '0');
      }
    }
    const char command = bytes[end];
    auto number = [&numbers](size_t index, int otherwise) {
      return index < numbers.size() && numbers[index] >= 0 ? numbers[index] : otherwise;
    };
    if (private_mode) {
      if (numbers[0] == 2026) synchronized = command == 'h';
    } else if (command == 'H') {
      row_ = number(0, 1) - 1;
      column_ = number(1, 1) - 1;
    } else if (command == 'C') {
      column_ += number(0, 1);
    } else if (command == 'G') {
      column_ = number(0, 1) - 1;
    } else if (command == 'J' && number(0, 0) == 2) {
      for (Cell& cell : cells_) cell = {U' ', std::nullopt, background_};
    } else if (command == 'm') {
      ++colour_changes;
      Colours(numbers);
    } else {
      faults.push_back(std::string("escape ") + command);
    }
    return end + 1;
  }

  void Colours(const std::vector<int>& numbers) {
    for (size_t index = 0; index < numbers.size(); ++index) {
      const int code = std::max(numbers[index], 0);
      if (code == 0) {
        foreground_.reset();
        background_.reset();
      } else if ((code == 38 || code == 48) && index + 1 < numbers.size()) {
        uint32_t colour = 0;
        if (numbers[index + 1] == 2 && index + 4 < numbers.size()) {
          colour = static_cast<uint32_t>((numbers[index + 2] << 16) | (numbers[index + 3] << 8) |
                                         numbers[index + 4]);
          index += 4;
        } else if (numbers[index + 1] == 5 && index + 2 < numbers.size()) {
          colour = static_cast<uint32_t>(numbers[index + 2]);
          index += 2;
        } else {
          faults.push_back("colour form");
        }
        (code == 38 ? foreground_ : background_) = colour;
      } else {
        faults.push_back("SGR " + std::to_string(code));
      }
    }
  }

  size_t Glyph(std::string_view bytes, size_t at) {
    const auto lead = static_cast<uint8_t>(bytes[at]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (int more = 1; more < length; ++more)
      code = (code << 6) | (static_cast<uint8_t>(bytes[at + more]) & 0x3F);
    if (!synchronized) faults.push_back("a cell written outside a synchronized update");
    if (row_ < 0 || row_ >= kTextRows || column_ < 0 || column_ >= kTextColumns) {
      faults.push_back("a cell written outside the display at " + std::to_string(column_) + "," +
                       std::to_string(row_));
    } else {
      cells_[row_ * kTextColumns + column_] = {code, foreground_, background_};
    }
    ++column_;
    ++glyphs_written;
    return at + static_cast<size_t>(length);
  }

  std::vector<Cell> cells_;
  int row_ = 0;
  int column_ = 0;
  std::optional<uint32_t> foreground_;
  std::optional<uint32_t> background_;
};

// Every cell of the terminal shows what LookOfCell says the frame's cell looks like.
void ExpectShows(const ReadBackTerminal& terminal, const Frame& frame, ColourMode mode,
                 const char* when) {
  if (!terminal.faults.empty()) {
    ADD_FAILURE() << when << ": " << terminal.faults.front();
    return;
  }
  EXPECT_FALSE(terminal.synchronized) << when;
  int wrong = 0;
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      const CellLook want = LookOfCell(frame, column, row, mode);
      const ReadBackTerminal::Cell& got = terminal.At(column, row);
      const bool same = got.glyph == want.glyph && got.background == want.background &&
                        (want.foreground == kNoColour || got.foreground == want.foreground);
      if (!same && ++wrong <= 3) ADD_FAILURE() << when << ": cell " << column << "," << row;
    }
  }
}

TEST(CellLookTest, ColoursComeFromTheCellsOwnScanLines) {
  struct Case {
    const char* what = nullptr;
    uint8_t character = 0;
    uint8_t attribute = 0;
    uint64_t frame_number = 0;
    CellLook want;
    bool blink_enabled = true;
  };
  // Cell 0,1 spans lines 16 to 31, and colour 0 is red in its top half and blue in its
  // bottom half.
  const Case cases[] = {
      {"blank over the bars: upper half block", ' ', 0x07, 0, {U'\u2580', kRed, kBlue}},
      {"code 0 is blank too", 0x00, 0x0F, 0, {U'\u2580', kRed, kBlue}},
      {"full block in colour 0 shows the bars as well", 0xDB, 0x70, 0, {U'\u2580', kRed, kBlue}},
      {"lower half block: bars above, white below", 0xDC, 0x0F, 0, {U'\u2580', kRed, kWhite}},
      {"upper half block: white above, bars below", 0xDF, 0x0F, 0, {U'\u2580', kWhite, kBlue}},
      {"a letter on colour 0: paper from the middle line", 'A', 0x0E, 0, {U'A', kYellow, kBlue}},
      {"a letter on colour 1", 'A', 0x1E, 0, {U'A', kYellow, kNavy}},
      {"code page 437 to Unicode", 0xC9, 0x17, 0, {U'\u2554', kGrey, kNavy}},
      {"ink the colour of the paper: blank", 'A', 0x11, 0, {U' ', kNoColour, kNavy}},
      {"blinking, in its visible phase", 'A', 0x9E, 15, {U'A', kYellow, kNavy}},
      {"blinking, in its hidden phase", 'A', 0x9E, 16, {U' ', kNoColour, kNavy}},
      {"blink off: bright paper in one phase", 'A', 0x9E, 15, {U'A', kYellow, kSky}, false},
      {"blink off: and in the other", 'A', 0x9E, 16, {U'A', kYellow, kSky}, false},
  };
  for (const Case& test : cases) {
    Frame frame = PlainFrame();
    SetLines(frame, 16, 8, 0, kRed);
    SetLines(frame, 24, 8, 0, kBlue);
    SetLines(frame, 0, 400, 1, kNavy);
    SetLines(frame, 0, 400, 7, kGrey);
    SetLines(frame, 0, 400, 9, kSky);
    SetLines(frame, 0, 400, 14, kYellow);
    SetLines(frame, 0, 400, 15, kWhite);
    frame.number = test.frame_number;
    frame.blink_enabled = test.blink_enabled;
    SetCell(frame, 0, 1, test.character, test.attribute);
    EXPECT_EQ(LookOfCell(frame, 0, 1, ColourMode::kTrueColour), test.want) << test.what;
  }
}

TEST(CellLookTest, HalfBlockTakesTheMeanOfEachHalfsLines) {
  Frame frame = PlainFrame();
  // A bar edge falls inside the top half, which has 6 lines of red and 2 of black. The
  // bottom half has one bright line.
  SetLines(frame, 0, 6, 0, 0xF00000);
  SetLines(frame, 8, 1, 0, 0x0000F8);
  EXPECT_EQ(LookOfCell(frame, 0, 0, ColourMode::kTrueColour),
            (CellLook{U'\u2580', 0xB40000, 0x00001F}));
  // Means between two levels round to the nearer: 3 of 8 lines at FFh are 95.6 (60h), one
  // line of 7Fh is 15.9 (10h), one of 0Bh is 1.4 (01h).
  SetLines(frame, 0, 16, 0, 0);
  SetLines(frame, 0, 3, 0, 0xFF0000);
  SetLines(frame, 8, 1, 0, 0x7F0B00);
  EXPECT_EQ(LookOfCell(frame, 0, 0, ColourMode::kTrueColour),
            (CellLook{U'\u2580', 0x600000, 0x100100}));
  // Equal halves need no half block.
  SetLines(frame, 0, 16, 0, 0x204060);
  EXPECT_EQ(LookOfCell(frame, 0, 0, ColourMode::kTrueColour),
            (CellLook{U' ', kNoColour, 0x204060}));
  EXPECT_EQ(LookOfCell(frame, 0, 0, ColourMode::kPalette256),
            (CellLook{U' ', kNoColour, Xterm256Colour(0x204060)}));
}

TEST(Xterm256ColourTest, NearestOfCubeAndGreys) {
  struct Case {
    uint32_t rgb;
    int want;
  };
  const Case cases[] = {
      {0x000000, 16},  {0xFFFFFF, 231}, {0xFF0000, 196}, {0x00FF00, 46},  {0x0000FF, 21},
      {0x5F87AF, 67},  {0x2FFF00, 46},  {0x30FF00, 82},  {0x808080, 244}, {0x080808, 232},
      {0xEEEEEE, 255}, {0xFAFAFA, 231}, {0x767676, 243}, {0xAA5500, 130}, {0xFF5555, 203},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(Xterm256Colour(test.rgb), test.want) << std::hex << test.rgb;
  }
}

// Returns the colour of an entry of the xterm palette, whose 6x6x6 cube starts at entry 16
// and whose greys start at entry 232.
uint32_t XtermRgb(int entry) {
  if (entry >= 232) return static_cast<uint32_t>(8 + 10 * (entry - 232)) * 0x010101;
  constexpr uint32_t kLevels[6] = {0, 95, 135, 175, 215, 255};
  const int cube = entry - 16;
  return kLevels[cube / 36] << 16 | kLevels[cube / 6 % 6] << 8 | kLevels[cube % 6];
}

int SquaredDistance(uint32_t a, uint32_t b) {
  int total = 0;
  for (const int shift : {16, 8, 0}) {
    const int difference =
        static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
    total += difference * difference;
  }
  return total;
}

// Between the palette's own colours too: every grey, and a grid through the whole cube,
// each mapped to an entry no farther than the nearest of all 240.
TEST(Xterm256ColourTest, AnyColourGetsANearestEntry) {
  std::vector<uint32_t> colours;
  for (uint32_t level = 0; level < 256; ++level) {
    colours.push_back(level * 0x010101);
    colours.push_back(level * 0x010101 ^ 0x000003);  // a grey with a slight tint
  }
  for (uint32_t red = 0; red < 256; red += 7) {
    for (uint32_t green = 0; green < 256; green += 11) {
      for (uint32_t blue = 0; blue < 256; blue += 13)
        colours.push_back(red << 16 | green << 8 | blue);
    }
  }
  int wrong = 0;
  for (const uint32_t rgb : colours) {
    int nearest = 16;
    for (int entry = 17; entry < 256; ++entry) {
      if (SquaredDistance(rgb, XtermRgb(entry)) < SquaredDistance(rgb, XtermRgb(nearest)))
        nearest = entry;
    }
    const int got = Xterm256Colour(rgb);
    if (SquaredDistance(rgb, XtermRgb(got)) != SquaredDistance(rgb, XtermRgb(nearest)) &&
        ++wrong <= 5) {
      ADD_FAILURE() << std::hex << rgb << " gives " << std::dec << got << ", " << nearest
                    << " is nearer";
    }
  }
  EXPECT_EQ(wrong, 0);
}

struct ModeCase {
  ColourMode mode;
  const char* colour_form;
};

void PrintTo(const ModeCase& mode, std::ostream* out) {
  *out << mode.colour_form;
}

class TerminalScreenTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(TerminalScreenTest, WritesOnlyWhatChangedAndReadsBackAsTheFrame) {
  const ColourMode mode = GetParam().mode;
  TerminalScreen screen(mode);
  ReadBackTerminal terminal;
  Frame frame = PlainFrame();
  SetCell(frame, 10, 3, 'A', 0x1E);
  SetLines(frame, 100, 20, 0, kRed);

  std::string out;
  screen.Update(frame, out);
  EXPECT_TRUE(out.starts_with("\x1b[?2026h\x1b[0m\x1b[H\x1b[2J")) << "the first update clears";
  EXPECT_NE(out.find(GetParam().colour_form), std::string::npos);
  terminal.Feed(out);
  EXPECT_EQ(terminal.glyphs_written, kTextColumns * kTextRows);
  ExpectShows(terminal, frame, mode, "first update");

  out.clear();
  screen.Update(frame, out);
  EXPECT_EQ(out, "") << "nothing changed, nothing written";

  // Three cells change, two of them side by side; the bars move down one text row.
  SetCell(frame, 0, 0, 0xB1, 0x4F);
  SetCell(frame, 41, 12, 'x', 0x0A);
  SetCell(frame, 42, 12, 'y', 0x0A);
  SetLines(frame, 100, 20, 0, 0);
  SetLines(frame, 116, 20, 0, kRed);
  out.clear();
  screen.Update(frame, out);
  terminal.glyphs_written = 0;
  terminal.colour_changes = 0;
  terminal.Feed(out);
  // The bar leaves row 6, moves within row 7 and reaches row 8, so three rows of 80 cells
  // are written, and the three cells.
  EXPECT_EQ(terminal.glyphs_written, 3 * kTextColumns + 3);
  EXPECT_LE(terminal.colour_changes, 6) << "one colour change a run of alike cells";
  ExpectShows(terminal, frame, mode, "second update");

  // After the picture is lost, everything is written again.
  screen.Invalidate();
  out.clear();
  screen.Update(frame, out);
  ReadBackTerminal fresh;
  fresh.Feed(out);
  EXPECT_EQ(fresh.glyphs_written, kTextColumns * kTextRows);
  ExpectShows(fresh, frame, mode, "after invalidation");
}

// The real intro in virtual time: what the terminal shows follows every frame, and the
// main display stays within what a terminal over ssh takes.
TEST_P(TerminalScreenTest, TheIntroReadsBackFrameByFrameWithinTheByteBudget) {
  const ColourMode mode = GetParam().mode;
  constexpr double kKeyAt = 4.0;
  Machine machine;
  machine.ScheduleKeyPress(*DotsFromSeconds(kKeyAt), scan_code::kSpace);
  TerminalPictures pictures;
  TerminalScreen screen(mode);
  ReadBackTerminal terminal;
  std::string out;
  size_t main_display_bytes = 0;
  std::optional<DotClock> main_display_start;
  DotClock main_display_end = 0;
  uint32_t last_white = 0;
  int updates = 0;
  machine.SetFrameSink([&](const Frame& frame) {
    const Frame* blend = pictures.Add(frame);
    if (blend == nullptr) return;
    out.clear();
    screen.Update(*blend, out);
    terminal.Feed(out);
    if (++updates % 7 == 0) ExpectShows(terminal, *blend, mode, "intro frame");
    // The main display is the last run of frames before the key in which the palette is
    // lit and steady; the screen found at start-up is an earlier such run.
    if (blend->completed_at >= *DotsFromSeconds(kKeyAt)) return;
    const uint32_t white = blend->line_colours[200][15];
    const bool steady = white != 0 && white == last_white;
    last_white = white;
    if (!steady) {
      main_display_start.reset();
      main_display_bytes = 0;
    } else if (!main_display_start) {
      main_display_start = blend->completed_at;
    } else {
      main_display_end = blend->completed_at;
      main_display_bytes += out.size();
    }
  });
  ASSERT_EQ(RunProgram(machine, &intro::IntroSequence), 0);
  Frame still;
  machine.RenderStill(still);
  out.clear();
  screen.Update(still, out);
  terminal.Feed(out);
  ExpectShows(terminal, still, mode, "the screen left behind");

  ASSERT_TRUE(main_display_start.has_value());
  const double seconds = SecondsFromDots(main_display_end - *main_display_start);
  ASSERT_GT(seconds, 2.0);
  const double bytes_per_second = static_cast<double>(main_display_bytes) / seconds;
  std::printf("main display: %.0f bytes/s (%s)\n", bytes_per_second, GetParam().colour_form);
  RecordProperty("main_display_bytes_per_second", static_cast<int>(bytes_per_second));
  EXPECT_LT(bytes_per_second, 200'000.0);
}

INSTANTIATE_TEST_SUITE_P(Modes, TerminalScreenTest,
                         ::testing::Values(ModeCase{ColourMode::kTrueColour, "38;2;"},
                                           ModeCase{ColourMode::kPalette256, "38;5;"}),
                         [](const auto& info) {
                           return info.param.mode == ColourMode::kTrueColour ? "TrueColour"
                                                                             : "Palette256";
                         });

// The terminal's colours of each line are those the resampler's picture at the terminal's
// rate shows: wherever the frames in a picture's window drew a line from one layout, that
// layout in the terminal's colours is the picture's line, pixel for pixel. The sRGB mean of
// each pair the terminal showed before was darker than the light's (0 and 255 gave 128, not
// the 188 the window and the recordings show).
TEST(TerminalPicturesTest, EachLinesColoursAreTheResamplersPictureOfThem) {
  Machine machine;
  machine.ScheduleKeyPress(*DotsFromSeconds(3.0), scan_code::kSpace);
  TerminalPictures pictures;
  presentation::FrameResampler resampler(presentation::ResamplingWindow(TerminalPictures::Rate()));
  // The frames a picture's window can hold, the three before the one it comes with, and that
  // one.
  std::vector<Frame> recent;
  uint64_t shown = 0;
  size_t lines_checked = 0, lines = 0;
  std::vector<uint32_t> drawn(Frame::kWidth);
  machine.SetFrameSink([&](const Frame& frame) {
    recent.push_back(frame);
    if (recent.size() > 4) recent.erase(recent.begin());
    Frame taken = frame;
    resampler.Add(taken, frame.completed_at);
    const Frame* picture = pictures.Add(frame);
    if (picture == nullptr) return;
    const DotClock end = presentation::OutputFrameEnd(shown++, TerminalPictures::Rate());
    ASSERT_LE(end, frame.completed_at);
    const Frame& expected = resampler.Blend(end);
    EXPECT_EQ(picture->cells, expected.cells);
    for (int line = 0; line < Frame::kHeight; ++line) {
      ++lines;
      const bool one_layout = std::all_of(recent.begin(), recent.end(), [&](const Frame& each) {
        return each.drawn_in_line_colours[line] &&
               each.layout_versions[line] == recent.back().layout_versions[line];
      });
      if (!one_layout) continue;
      ++lines_checked;
      const size_t start = static_cast<size_t>(line) * Frame::kWidth;
      LookUpColours(&recent.back().dot_colours[start], picture->line_colours[line], drawn.data(),
                    Frame::kWidth);
      ASSERT_TRUE(std::equal(drawn.begin(), drawn.end(), &expected.pixels[start]))
          << "picture " << shown << ", line " << line;
    }
  });
  ASSERT_EQ(RunProgram(machine, &intro::IntroSequence), 0);
  EXPECT_GT(shown, 100u);
  EXPECT_GT(lines_checked, lines * 4 / 5);
}

TEST(SizeNoticeTest, CentredAndWrappedToTheTerminal) {
  const std::string wide = player::SizeNotice(70, 20);
  EXPECT_TRUE(wide.starts_with("\x1b[0m\x1b[2J"));
  EXPECT_NE(wide.find("flumox96 needs a terminal of at least 80x25 (this one is 70x20)"),
            std::string::npos);
  EXPECT_NE(wide.find("\x1b[10;4H"), std::string::npos) << "row 10 of 20, 3 columns in";

  // At 12 columns every line fits, and all the words are there.
  const std::string narrow = player::SizeNotice(12, 20);
  std::string words;
  size_t at = 0;
  while ((at = narrow.find('H', at)) != std::string::npos) {
    const size_t end = std::min(narrow.find('\x1b', at), narrow.size());
    const std::string line = narrow.substr(at + 1, end - at - 1);
    EXPECT_LE(line.size(), 12u) << line;
    words += (words.empty() ? "" : " ") + line;
    at = end;
  }
  EXPECT_EQ(words, "flumox96 needs a terminal of at least 80x25 (this one is 12x20)");
}

}  // namespace
