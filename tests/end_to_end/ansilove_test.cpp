// Debian's ansilove, an art viewer of its own, as the independent reader of every format:
// each file is drawn by ansilove as it is, and the 80x25 cells the intro shows of it, with
// the font and palette read, are written back as an XBin and drawn by ansilove too. The
// two pictures must be the same pixel for pixel, over the part of the art that is shown.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "helpers/art_fixtures.h"
#include "helpers/child_process.h"
#include "helpers/picture.h"
#include "helpers/required_programs.h"
#include "own_intro/art_file.h"

namespace {

// Every test here runs Debian's ansilove: without it, each is skipped.
const testing::Environment* const kRequiredPrograms =
    testing::AddGlobalTestEnvironment(new testing_support::RequiredPrograms({"ansilove"}));

using namespace own_intro;
using namespace testing_support;

constexpr int kGlyphWidth = 8;  // ansilove leaves out the ninth column unless asked

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

Picture Drawn(const std::string& art, const std::string& png,
              const std::vector<std::string>& options) {
  std::vector<std::string> command = {"ansilove", "-q"};
  command.insert(command.end(), options.begin(), options.end());
  command.insert(command.end(), {"-o", png, art});
  const Finished result = RunToEnd(command);
  EXPECT_EQ(result.exit_code, 0) << "ansilove " << art << ": " << result.error;
  return ReadPng(png);
}

// The cells the intro shows of `art`, as an XBin of the shown width and height. A picture
// cannot blink: ansilove draws attribute bit 7 of an XBin as a bright background always, and
// of a BIN or ANSI as the dark background it blinks on unless told of iCE colours; so for
// those without them bit 7 is left out here, and the reader's tests check it.
Bytes ShownAsXBin(const Art& art, int first_row, bool blink_as_dark) {
  const int columns = std::min(kColumns, art.columns);
  const int rows = std::min(kRows, art.Rows() - first_row);
  std::vector<Cell> cells;
  for (int row = 0; row < rows; ++row) {
    cells.insert(cells.end(), art.screen.begin() + row * kColumns,
                 art.screen.begin() + row * kColumns + columns);
  }
  if (blink_as_dark && !art.ice_colours) {
    for (Cell& cell : cells) cell.attribute &= 0x7F;
  }
  return XBinFile(columns, cells, art.ice_colours, art.font ? &*art.font : nullptr,
                  art.palette ? &*art.palette : nullptr);
}

Sauce BinaryText(int columns, bool ice_colours) {
  Sauce sauce;
  sauce.data_type = kSauceDataTypeBinaryText;
  sauce.file_type = static_cast<uint8_t>(columns / 2);
  sauce.flags = ice_colours ? kSauceIceColours : 0;
  return sauce;
}

Sauce Character(int columns) {
  Sauce sauce;
  sauce.width = static_cast<uint16_t>(columns);
  return sauce;
}

// ansilove draws a BIN cell of attribute 80h-8Fh without iCE colours on dark grey, not on the
// black it blinks on, unlike 90h-FFh; its other formats have no such case. So BIN art drawn
// for blinking leaves those attributes out here; the reader's own tests read them.
std::vector<Cell> BinCells(size_t count, int seed) {
  std::vector<Cell> cells = PatternCells(count, seed);
  for (Cell& cell : cells) {
    if ((cell.attribute & 0xF0) == 0x80) cell.attribute &= 0x7F;
  }
  return cells;
}

struct Fixture {
  std::string name;
  Bytes bytes;
  int first_row = 0;
};

std::vector<Fixture> Fixtures() {
  const Font font = OddFont();
  const Palette palette = OddPalette();
  const std::string esc = "\x1B[";
  std::string ansi = esc + "2J" + esc + "1;33;44mYellow on blue" + esc + "0m plain\r\n" + esc +
                     "5;31;47mblink" + esc + "7m reverse" + esc + "0m\n" +  // a bare LF
                     esc + "10;20Hplaced" + esc + "s" + esc + "3A" + esc + "5Cup" + esc + "u" +
                     esc + "1;32mback\r\n" + esc + "1;255;85;85t" + esc + "0;0;170;170t24-bit\r\n" +
                     "\xDB\xB2\xB1\xB0";
  std::string tall_ansi;
  for (int row = 0; row < 40; ++row) {
    tall_ansi += esc + "3" + std::to_string(row % 8) + "mrow " + std::to_string(row) + "\r\n";
  }
  std::string wide_ansi;
  for (int row = 0; row < 5; ++row) {
    wide_ansi += esc + "4" + std::to_string(row % 8) + "m" + std::string(150, 'a' + row) + "\r\n";
  }
  // ansilove works out the height of an iCE Draw file as if it were 80 columns wide, so this
  // one is.
  // iCE Draw writes every cell of character 1 as a run, so none stands bare, and ansilove takes
  // a bare one for a run whatever its attribute.
  Bytes idf = IdfHeader(80, 10);
  const auto add_cells = [&](int seed, size_t count = 300) {
    for (const Cell& cell : PatternCells(count, seed)) {
      idf.insert(idf.end(), {cell.character == 1 ? uint8_t{2} : cell.character, cell.attribute});
    }
  };
  add_cells(3);
  idf = idf + Bytes{1, 0, 200, 0, 0xB1, 0x5E} + Bytes{1, 0, 3, 0, 1, 0x1F};
  add_cells(4, 297);
  idf = idf + IdfTrailer(font, palette);
  Bytes tundra = TundraHeader();
  for (int cell = 0; cell < 300; ++cell) {
    // The VGA's colours and others, the others few enough to fit a palette.
    const uint32_t colours[] = {0xAAAAAA, 0xFF5555, 0x102030, 0x5555FF, 0x828200, 0x00AAAA};
    tundra =
        tundra +
        TundraBoth(static_cast<char>('A' + cell % 26), colours[cell % 6], colours[(cell / 6) % 3]) +
        Text("tx");
  }
  // 24-bit colours of few kinds, each a DAC value ansilove's 8 bits show as they are, on a
  // paper of one of them (drawn, as ansilove draws no clear in a colour).
  std::string true_colour;
  for (int row = 0; row < 6; ++row) {
    true_colour += esc + "0;195;195;130t" + esc + "1;" + std::to_string(row % 3 * 65) + ";65;130t" +
                   "\xDB\xB1 twenty-four bits " + esc + "0;0;130;65t on green" + esc +
                   "0;195;195;130t" + std::string(47, ' ') + "\r\n";
  }
  const std::string pcboard =
      "@X1FWhite on blue@X07 grey\r\n@X4EYellow on red\n@X8Fblink@X07\r\n\xDB\xDB@X71end";
  return {
      {"screen.bin", CellBytes(BinCells(kCellCount, 0)) + Trailer(BinaryText(80, false))},
      {"ice.bin", CellBytes(PatternCells(kCellCount, 1)) + Trailer(BinaryText(80, true))},
      {"wide.bin", CellBytes(BinCells(160 * 30, 2)) + Trailer(BinaryText(160, false)), 3},
      {"narrow.bin", CellBytes(BinCells(40 * 10, 2)) + Trailer(BinaryText(40, false))},
      {"font.xb", XBinFile(80, PatternCells(80 * 25, 5), true, &font, &palette)},
      {"tall.xb", XBinFile(80, PatternCells(80 * 60, 6), false, &font, nullptr), 20},
      {"narrow.xb", XBinFile(30, PatternCells(30 * 12, 7), false, nullptr, &palette)},
      {"art.adf", AdfFile(PatternCells(80 * 30, 8), font), 2},
      {"art.idf", idf},
      {"escapes.ans", Text(ansi)},
      {"tall.ans", Text(tall_ansi), 12},
      {"wide.ans", Text(wide_ansi) + Trailer(Character(160))},
      {"colours.pcb", Text(pcboard)},
      {"true-colour.ans", Text(true_colour)},
      {"colours.tnd", tundra},
  };
}

void ExpectDrawnAlike(const Fixture& fixture, const TemporaryFolder& folder) {
  const std::string original = folder / fixture.name;
  WriteFile(original, fixture.bytes);
  const Art art = ReadArtFile(original, fixture.first_row);
  const bool bin = fixture.name.ends_with(".bin");
  const bool blink_as_dark = bin || fixture.name.ends_with(".ans");
  const std::string shown = folder / (fixture.name + ".shown.xb");
  WriteFile(shown, ShownAsXBin(art, fixture.first_row, blink_as_dark));

  // ansilove takes the width and the iCE-colours flag from a SAUCE record with -S, as the
  // intro does, but for a BIN only from its own options.
  std::vector<std::string> options = {"-S"};
  if (bin) options = {"-c", std::to_string(art.columns)};
  if (bin && art.ice_colours) options.push_back("-i");
  const Picture whole = Drawn(original, folder / (fixture.name + ".png"), options);
  const Picture ours = Drawn(shown, folder / (fixture.name + ".shown.png"), {"-S"});
  const int columns = std::min(kColumns, art.columns);
  const int rows = std::min(kRows, art.Rows() - fixture.first_row);
  ASSERT_EQ(ours.width, columns * kGlyphWidth);
  ASSERT_EQ(ours.height, rows * kGlyphHeight);
  ASSERT_GE(whole.width, ours.width);
  // ansilove's picture ends at the last row drawn in; a clear screen (ESC[2J) makes the
  // intro's 25 rows, of blank cells past those.
  const int compared = std::min(ours.height, whole.height - fixture.first_row * kGlyphHeight);
  ASSERT_GT(compared, 0);
  const Picture window = whole.Cut({0, fixture.first_row * kGlyphHeight, ours.width, compared});
  const Picture shown_window = ours.Cut({0, 0, ours.width, compared});
  int differing = 0;
  for (size_t pixel = 0; pixel < window.pixels.size(); ++pixel) {
    differing += window.pixels[pixel] != shown_window.pixels[pixel];
  }
  EXPECT_EQ(differing, 0) << "of " << window.pixels.size() << " pixels";
  for (int cell = compared / kGlyphHeight * kColumns; cell < kCellCount; ++cell) {
    ASSERT_EQ(art.screen[cell].character, ' ') << "cell " << cell << " past ansilove's rows";
    ASSERT_EQ(art.screen[cell].attribute & 0x70, 0) << "cell " << cell;
  }
}

TEST(AnsiloveTest, TheCellsShownDrawAsAnsiloveDrawsTheFile) {
  TemporaryFolder folder;
  for (const Fixture& fixture : Fixtures()) {
    SCOPED_TRACE(fixture.name);
    ExpectDrawnAlike(fixture, folder);
  }
}

}  // namespace
