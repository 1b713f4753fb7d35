// Art files of every format the own-intro library reads, made here byte by byte: the cells read
// must be the cells written, the SAUCE record's fields must come through, and bad files must be
// refused with the file and the place named.
#include "own_intro/art_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "helpers/art_fixtures.h"
#include "helpers/child_process.h"
#include "own_intro/errors.h"
#include "own_intro/intro_data.h"

namespace {

using namespace own_intro;
using namespace testing_support;

Screen Pattern() {
  Screen screen;
  const std::vector<Cell> cells = PatternCells(kCellCount);
  std::copy(cells.begin(), cells.end(), screen.begin());
  return screen;
}

Bytes CellBytes(const Screen& screen, int rows = kRows) {
  return testing_support::CellBytes({screen.begin(), screen.begin() + rows * kColumns});
}

bool Same(const Screen& first, const Screen& second) {
  for (int cell = 0; cell < kCellCount; ++cell) {
    if (first[cell].character != second[cell].character ||
        first[cell].attribute != second[cell].attribute) {
      ADD_FAILURE() << "cell " << cell << " (row " << cell / kColumns + 1 << ", column "
                    << cell % kColumns + 1 << ")";
      return false;
    }
  }
  return true;
}

class ArtFileTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const Bytes& bytes) {
    const std::string path = folder_ / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  // The one-line message a bad file gets.
  std::string Refusal(const std::string& name, const Bytes& bytes, int first_row = 0) {
    const std::string path = Write(name, bytes);
    try {
      ReadArtFile(path, first_row);
    } catch (const own_intro::UsageError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(path), std::string::npos) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
      return message;
    }
    ADD_FAILURE() << name << " was read";
    return "";
  }
  TemporaryFolder folder_;
};

TEST_F(ArtFileTest, BinCellsAndSauceFieldsComeThrough) {
  const Screen screen = Pattern();
  const Art plain = ReadArtFile(Write("plain.bin", CellBytes(screen)));
  EXPECT_TRUE(Same(plain.screen, screen));
  EXPECT_FALSE(plain.sauce);
  EXPECT_FALSE(plain.ice_colours);

  // A binary-text record gives half the width as the file type; flag bit 0 is iCE colours.
  Sauce sauce{.title = "Our own screen",
              .author = "Someone",
              .group = "Some group",
              .date = "19970101",
              .data_type = kSauceDataTypeBinaryText,
              .file_type = 40,
              .width = 0,
              .height = 0,
              .flags = kSauceIceColours};
  const Art with_record = ReadArtFile(Write("record.bin", CellBytes(screen, 12) + Trailer(sauce)));
  Screen top = Screen{};
  std::copy_n(screen.begin(), 12 * kColumns, top.begin());
  EXPECT_TRUE(Same(with_record.screen, top)) << "the rows a short file leaves are blank";
  ASSERT_TRUE(with_record.sauce);
  EXPECT_EQ(with_record.sauce->title, "Our own screen");
  EXPECT_EQ(with_record.sauce->author, "Someone");
  EXPECT_EQ(with_record.sauce->group, "Some group");
  EXPECT_EQ(with_record.sauce->date, "19970101");
  EXPECT_TRUE(with_record.ice_colours);
  EXPECT_TRUE(with_record.warnings.empty()) << "the intro shows iCE colours as drawn";
}

// Writers pad the record's text fields with spaces or with zeros, and a comment block may
// stand between the end-of-file byte and the record; none of it may reach the fields or the
// cells. Every field differs from the others, so that no field can be read from another's
// place unnoticed.
TEST_F(ArtFileTest, SauceTextPaddingAndCommentsStayOutOfFieldsAndCells) {
  const Sauce sauce{
      .title = "The title", .author = "The author", .group = "The group", .date = "19980817"};
  const struct {
    uint8_t padding;
    uint8_t comment_lines;
    bool empty_title;
  } cases[] = {{' ', 0, false}, {0, 0, false}, {0, 0, true},    {' ', 0, true},
               {' ', 1, false}, {0, 3, false}, {' ', 255, true}};
  for (const auto& c : cases) {
    Sauce written = sauce;
    if (c.empty_title) written.title.clear();
    Bytes record = SauceRecord(written);
    // The title, author and group fields: offsets 7, 42 and 62, 35, 20 and 20 characters.
    for (const auto& [offset, width, text] :
         {std::tuple{7, 35, written.title}, {42, 20, written.author}, {62, 20, written.group}}) {
      std::fill_n(record.begin() + offset + static_cast<long>(text.size()),
                  width - static_cast<long>(text.size()), c.padding);
    }
    record[104] = c.comment_lines;
    Bytes comments;
    if (c.comment_lines > 0) {
      comments = Text("COMNT");
      for (int line = 0; line < c.comment_lines; ++line) {
        const std::string text = "Comment line " + std::to_string(line + 1);
        comments = comments + Text(text + std::string(64 - text.size(), ' '));
      }
    }
    const std::string what = "padding " + std::to_string(c.padding) + ", " +
                             std::to_string(c.comment_lines) + " comment lines";
    const Screen screen = Pattern();
    const Art art =
        ReadArtFile(Write("padded.bin", CellBytes(screen) + Bytes{kEndOfFile} + comments + record));
    EXPECT_TRUE(Same(art.screen, screen)) << what;
    ASSERT_TRUE(art.sauce) << what;
    EXPECT_EQ(art.sauce->title, written.title) << what;
    EXPECT_EQ(art.sauce->author, "The author") << what;
    EXPECT_EQ(art.sauce->group, "The group") << what;
    EXPECT_EQ(art.sauce->date, "19980817") << what;
    EXPECT_TRUE(art.warnings.empty()) << what;
  }
}

TEST_F(ArtFileTest, XBinPlainAndCompressedGiveTheirCells) {
  const Screen screen = Pattern();
  const Art plain = ReadArtFile(Write("plain.xb", XBinHeader(80, 25, 0x08) + CellBytes(screen)));
  EXPECT_TRUE(Same(plain.screen, screen));
  EXPECT_TRUE(plain.ice_colours) << "the non-blink flag";

  // The first row uses all four kinds of run: 10 cells stored as they are, then 30 cells of
  // one character, 20 of one attribute and 20 of one whole cell. The other 24 rows are stored
  // as they are, at most 64 cells to a run.
  Screen expected = screen;
  Bytes runs;
  runs.push_back(0x00 | 9);
  for (int cell = 0; cell < 10; ++cell)
    runs.insert(runs.end(), {screen[cell].character, screen[cell].attribute});
  runs.insert(runs.end(), {0x40 | 29, 'x'});
  for (int cell = 10; cell < 40; ++cell) {
    expected[cell].character = 'x';
    runs.push_back(screen[cell].attribute);
  }
  runs.insert(runs.end(), {0x80 | 19, 0x1E});
  for (int cell = 40; cell < 60; ++cell) {
    expected[cell].attribute = 0x1E;
    runs.push_back(screen[cell].character);
  }
  runs.insert(runs.end(), {0xC0 | 19, 0xB0, 0x4F});
  for (int cell = 60; cell < 80; ++cell) expected[cell] = {0xB0, 0x4F};
  for (int cell = 80; cell < kCellCount;) {
    const int count = std::min(64, kCellCount - cell);
    runs.push_back(static_cast<uint8_t>(count - 1));
    for (int at = 0; at < count; ++at, ++cell)
      runs.insert(runs.end(), {screen[cell].character, screen[cell].attribute});
  }
  const Art compressed = ReadArtFile(Write("packed.xb", XBinHeader(80, 25, 0x04) + runs));
  EXPECT_TRUE(Same(compressed.screen, expected));
  EXPECT_FALSE(compressed.ice_colours);
}

// What follows an XBin's cells, stored as they are or in runs, is no part of the picture.
TEST_F(ArtFileTest, BytesAfterAnXBinsCellsAreLeftOutWithOneWarning) {
  const Screen screen = Pattern();
  // An editor that saved the file twice left a record of its own before the last.
  const Bytes second_record = Trailer(Sauce{.title = "first", .author = "", .group = ""});
  const Art plain = ReadArtFile(
      Write("plain.xb", XBinHeader(80, 25, 0) + CellBytes(screen) + second_record +
                            Trailer(Sauce{.title = "last", .author = "", .group = ""})));
  EXPECT_TRUE(Same(plain.screen, screen));
  EXPECT_EQ(plain.Rows(), kRows);
  ASSERT_EQ(plain.warnings.size(), 1u);
  EXPECT_NE(plain.warnings[0].find("offset 4011: " + std::to_string(second_record.size()) +
                                   " bytes after the last cell"),
            std::string::npos)
      << plain.warnings[0];

  const Art packed =
      ReadArtFile(Write("packed.xb", XBinHeader(2, 1, 0x04) + Bytes{0xC1, 'x', 0x1E, 7, 7, 7}));
  EXPECT_EQ(packed.screen[1].character, 'x');
  EXPECT_EQ(packed.screen[1].attribute, 0x1E);
  ASSERT_EQ(packed.warnings.size(), 1u);
  EXPECT_NE(packed.warnings[0].find("offset 14: 3 bytes after the last cell"), std::string::npos)
      << packed.warnings[0];
}

// Art that draws no cell would play as a blank screen: it is refused as an empty file is.
TEST_F(ArtFileTest, ArtThatDrawsNoCellIsRefused) {
  const Font font = OddFont();
  const Palette palette = OddPalette();
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"eof.ans", Bytes{0x1A}},
      {"reset.ans", Text("\x1B[0m")},
      {"lines.ans", Text("\r\n\r\n\n")},
      {"blanks.ans", Text("   \x1B[31m  \xFF")},
      {"cleared.pcb", Text("@X07@CLS@")},
      {"none.adf", AdfFile({}, font)},
      {"none.idf", IdfHeader(80, 1) + IdfTrailer(font, palette)},
      {"header.tnd", TundraHeader()},
      {"black.bin", Bytes(4000, 0)},
  };
  for (const auto& c : cases) {
    EXPECT_NE(Refusal(c.name, c.bytes).find(std::string(c.name) + ": no cell is drawn"),
              std::string::npos)
        << c.name;
  }
  // A blank on a coloured background is drawn.
  EXPECT_EQ(ReadArtFile(Write("paper.ans", Text("\x1B[44m "))).screen[0].attribute, 0x17);
}

std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int time = 0; time < times; ++time) repeated += text;
  return repeated;
}

// A binary-text record: its file type is half the width.
Sauce BinaryText(uint8_t half_width) {
  Sauce sauce;
  sauce.data_type = kSauceDataTypeBinaryText;
  sauce.file_type = half_width;
  return sauce;
}

// A BIN has no width of its own: the one given is its width, over its SAUCE record's; without
// either it is read 80 wide, and a file whose rows then look like halves of rows of 160 gets
// a warning naming the option.
TEST_F(ArtFileTest, ABareWideBinIsReadAtTheWidthGivenOrNamesTheOption) {
  // Rows of 160 in which each column has its own character, the same on every row, in
  // colours that change from row to row.
  std::vector<Cell> wide;
  for (int row = 0; row < 30; ++row) {
    for (int column = 0; column < 160; ++column) {
      wide.push_back(
          {static_cast<uint8_t>(column), static_cast<uint8_t>((column / 10 + row) % 15 + 1)});
    }
  }
  const std::string path = Write("wide.bin", testing_support::CellBytes(wide));
  const Art given = ReadArtFile(path, 0, 160);
  EXPECT_EQ(given.columns, 160);
  EXPECT_EQ(given.Rows(), 30);
  EXPECT_EQ(given.screen[kColumns].character, 0) << "row 2 starts with column 1 of art row 2";
  const Art over_sauce = ReadArtFile(
      Write("sauce.bin", testing_support::CellBytes(wide) + Trailer(BinaryText(40))), 0, 160);
  EXPECT_EQ(over_sauce.columns, 160);

  const Art guessed = ReadArtFile(path);
  EXPECT_EQ(guessed.columns, 80);
  ASSERT_EQ(guessed.warnings.size(), 2u);
  EXPECT_NE(guessed.warnings[0].find("rows look like halves of rows of 160 (--art-width 160"),
            std::string::npos)
      << guessed.warnings[0];
  // Art of 80 columns, of rows unlike each other or all alike, is no such case.
  std::vector<Cell> stripes;
  for (int cell = 0; cell < 80 * 50; ++cell)
    stripes.push_back({static_cast<uint8_t>(cell % 80), 7});
  for (const std::vector<Cell>& cells : {PatternCells(80 * 50), stripes}) {
    const Art plain = ReadArtFile(Write("plain.bin", testing_support::CellBytes(cells)));
    EXPECT_EQ(plain.warnings.size(), 1u) << "only what is cut";
  }
  const Art other = ReadArtFile(Write("other.ans", Text("A")), 0, 160);
  ASSERT_EQ(other.warnings.size(), 1u);
  EXPECT_NE(other.warnings[0].find("--art-width is for BIN files"), std::string::npos);
}

TEST_F(ArtFileTest, BadBinAndXBinFilesAreRefusedSayingWhy) {
  const Bytes cells = CellBytes(Pattern());
  struct Case {
    const char* name;
    Bytes bytes;
    const char* says;
  } cases[] = {
      {"odd.bin", Bytes(cells.begin(), cells.begin() + 1001),
       "1001 bytes of cells, which ends in half a cell"},
      {"short.xb", XBinHeader(80, 25, 0) + Bytes(cells.begin(), cells.end() - 2), "3998 bytes"},
      {"empty.xb", XBinHeader(80, 0, 0), "offset 5: 80x0 cells"},
      {"huge.xb", XBinHeader(65535, 65535, 0), "more than 4194304"},
      {"short-font.xb", XBinHeader(80, 25, 0x02) + Bytes(100, 0), "offset 11: the font ends early"},
      {"font8.xb", XBinHeader(80, 25, 0x02, 8) + Bytes(2048, 0) + cells,
       "offset 9: a font 8 lines high; the intro's characters are 16"},
      {"font512.xb", XBinHeader(80, 25, 0x12) + Bytes(8192, 0) + cells,
       "offset 10: a font of 512 characters"},
      {"short.adf", Bytes(4000, 0), "4000 bytes, fewer than the 4289"},
      {"bad.idf",
       Text("\x04"
            "2.0") +
           Bytes(5000, 0),
       "offset 0: no iCE Draw header"},
      {"run.idf", IdfHeader(80, 1) + Bytes{1} + IdfTrailer(OddFont(), OddPalette()),
       "offset 12: half a cell before the font"},
      {"cut.idf", IdfHeader(80, 1) + Bytes{1, 0, 5, 0} + IdfTrailer(OddFont(), OddPalette()),
       "offset 12: a run that ends early"},
      {"bad.tnd", Text("\x18TUNDRA25"), "offset 0: no Tundra header"},
      {"cut.tnd", TundraHeader() + Text("ab") + Bytes{6, 'c', 0, 1},
       "offset 11: a command ends early"},
      {"cut.xb", XBinHeader(80, 25, 0x04) + Bytes{0x3F, 'a'},
       "offset 13: the compressed cells end early"},
      // A row of 80 cells given as a run of 64 and one of 32.
      {"over.xb", XBinHeader(80, 1, 0x04) + Bytes{0xC0 | 63, 'a', 0x07, 0xC0 | 31, 'b', 0x07},
       "offset 17: a compressed run goes past the last cell"},
      // Moving down draws nothing, but a character drawn in the row below the last that
      // 4194304 cells of 80 columns hold is refused; a move goes at most 9999 rows.
      {"deep.ans", Text(Repeated("\x1B[9999B", 5) + "\x1B[2432Bx\r\nx"),
       "the art reaches row 52429, more than 4194304 cells"},
      {"art.pcx", cells, "not a kind of art"},
  };
  for (const Case& c : cases) {
    EXPECT_NE(Refusal(c.name, c.bytes).find(c.says), std::string::npos) << c.name;
  }
}

// An ANSI file with each escape art uses, and the cells it must draw.
TEST_F(ArtFileTest, AnsiEscapesDrawWhereAndInWhatColoursTheySay) {
  const std::string esc = "\x1B[";
  const std::string ansi =
      esc + "2J" +                                  // clear, cursor home
      "A" + esc + "1;31mB" + esc + "5;44mC" +       // bold red, then blink on blue
      esc + "0mD\r\n" +                             // reset; CR LF to row 2
      esc + "3;10HE" + esc + "s" +                  // row 3, column 10; save
      esc + "5;5fF" + esc + "uG" +                  // row 5, column 5; restore: row 3, column 11
      esc + "2A" + esc + "3CH" +                    // up to row 1, forward 3: column 15
      esc + "1B" + esc + "2DI" +                    // down to row 2, back 2: column 14
      esc + "7;32;40mJ" + esc + "m" +               // reverse green on black
      esc + "10;1H" + std::string(80, 'w') + "K" +  // wraps at column 80: K in row 11
      esc + "12;1H" + std::string(30, 'z') + esc + "12;5H" + esc + "K" +   // clear to the end
      esc + "13;1H" + std::string(30, 'y') + esc + "13;5H" + esc + "1K" +  // clear to the start
      "\xDB\xB0" +  // code page 437 as it is, at the cursor
      "\x1A" + "after the end of file";
  Sauce sauce{.title = "ANSI fixture", .author = "Tests", .group = "flumox96"};
  const Art art = ReadArtFile(Write("escapes.ans", Text(ansi) + Trailer(sauce)));
  ASSERT_TRUE(art.sauce);
  EXPECT_EQ(art.sauce->title, "ANSI fixture");
  EXPECT_TRUE(art.warnings.empty());

  const auto at = [&](int row, int column) {
    return art.screen[(row - 1) * kColumns + column - 1];
  };
  struct Expected {
    int row, column;
    uint8_t character, attribute;
  } cells[] = {
      {1, 1, 'A', 0x07},
      {1, 2, 'B', 0x0C},
      {1, 3, 'C', 0x9C},
      {1, 4, 'D', 0x07},
      {3, 10, 'E', 0x07},
      {5, 5, 'F', 0x07},
      {3, 11, 'G', 0x07},
      {1, 15, 'H', 0x07},
      {2, 14, 'I', 0x07},
      {2, 15, 'J', 0x20},
      {10, 80, 'w', 0x07},
      {11, 1, 'K', 0x07},
      {12, 4, 'z', 0x07},
      {12, 5, ' ', 0x07},
      {12, 30, ' ', 0x07},
      {13, 1, ' ', 0x07},
      {13, 4, ' ', 0x07},
      {13, 5, 0xDB, 0x07},
      {13, 6, 0xB0, 0x07},
      {13, 30, 'y', 0x07},
      // The cell does not show 'a', because nothing after the end-of-file byte is drawn.
      {13, 7, 'y', 0x07},
  };
  for (const Expected& cell : cells) {
    EXPECT_EQ(at(cell.row, cell.column).character, cell.character)
        << cell.row << "," << cell.column;
    EXPECT_EQ(at(cell.row, cell.column).attribute, cell.attribute)
        << cell.row << "," << cell.column;
  }
}

// Art of any size is read whole; the intro shows 80x25 of it from the row asked for, says
// once what it cuts, and leaves blank what the art does not cover.
TEST_F(ArtFileTest, ArtOfAnySizeShowsTheWindowAskedForAndNamesWhatIsCut) {
  std::string tall_ansi;
  for (int row = 1; row <= 30; ++row) tall_ansi += "row " + std::to_string(row) + "\r\n";
  const std::vector<Cell> wide_cells = PatternCells(160 * 30);
  const std::vector<Cell> narrow_cells = PatternCells(40 * 10);
  Sauce wide_ansi_record;
  wide_ansi_record.width = 160;
  const std::string wide_ansi = std::string(100, 'a') + "\x1B[2;150Hb";
  const struct Case {
    const char* name;
    Bytes bytes;
    int first_row;
    int columns, rows;
    std::vector<Cell> cells;  // when the picture is a pattern: its cells
    const char* warning;      // empty for none
  } cases[] = {
      {"tall.ans",
       Text(tall_ansi),
       3,
       80,
       30,
       {},
       "80x30 cells; the intro shows columns 1-80 of rows 4-28 and cuts the rest"},
      {"wide.bin", testing_support::CellBytes(wide_cells) + Trailer(BinaryText(80)), 2, 160, 30,
       wide_cells, "160x30 cells; the intro shows columns 1-80 of rows 3-27 and cuts the rest"},
      {"wide.xb", XBinFile(160, wide_cells, false, nullptr, nullptr), 5, 160, 30, wide_cells,
       "160x30 cells; the intro shows columns 1-80 of rows 6-30 and cuts the rest"},
      {"narrow.xb", XBinFile(40, narrow_cells, false, nullptr, nullptr), 0, 40, 10, narrow_cells,
       ""},
      {"narrow.bin", testing_support::CellBytes(narrow_cells) + Trailer(BinaryText(20)), 4, 40, 10,
       narrow_cells, "40x10 cells; the intro shows columns 1-40 of rows 5-10 and cuts the rest"},
      {"wide.ans",
       Text(wide_ansi) + Trailer(wide_ansi_record),
       0,
       160,
       2,
       {},
       "160x2 cells; the intro shows columns 1-80 of rows 1-2 and cuts the rest"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Art art = ReadArtFile(Write(c.name, c.bytes), c.first_row);
    EXPECT_EQ(art.columns, c.columns);
    EXPECT_EQ(art.Rows(), c.rows);
    if (*c.warning == 0) {
      EXPECT_TRUE(art.warnings.empty());
    } else {
      ASSERT_EQ(art.warnings.size(), 1u);
      EXPECT_NE(art.warnings[0].find(c.warning), std::string::npos) << art.warnings[0];
    }
    if (c.cells.empty()) continue;
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        const Cell shown = art.screen[row * kColumns + column];
        const int from_row = c.first_row + row;
        const Cell expected = column < c.columns && from_row < c.rows
                                  ? c.cells[from_row * c.columns + column]
                                  : Cell{};
        ASSERT_EQ(shown.character, expected.character) << row << "," << column;
        ASSERT_EQ(shown.attribute, expected.attribute) << row << "," << column;
      }
    }
  }
  const Art tall = ReadArtFile(Write("tall.ans", Text(tall_ansi)), 3);
  EXPECT_EQ(tall.screen[0].character, 'r');
  EXPECT_EQ(tall.screen[4].character, '4');  // "row 4" at the top
  const Art wide = ReadArtFile(Write("wide.ans", Text(wide_ansi) + Trailer(wide_ansi_record)));
  EXPECT_EQ(wide.screen[79].character, 'a');
  EXPECT_EQ(wide.screen[kColumns].character, ' ') << "no wrap at column 80 of a 160-column ANSI";

  EXPECT_NE(
      Refusal("rows.bin", testing_support::CellBytes(narrow_cells) + Trailer(BinaryText(20)), 10)
          .find("--art-row 10: "),
      std::string::npos);
}

// Every escape is read whole by its syntax; one that is broken, cut off by the end of the
// file or unknown is refused at its offset, quoted no longer than a line can hold.
TEST_F(ArtFileTest, AnsiWithABrokenOrUnknownEscapeIsRefusedAtItsOffset) {
  const struct {
    std::string text;
    const char* says;
  } cases[] = {
      {"\x1B[12", "offset 0: the file ends in an escape: ESC[12"},
      {"ab\x1B", "offset 2: the file ends in an escape: ESC"},
      {"abc\x1B(", "offset 3: the file ends in an escape: ESC("},
      {"x\x1B[1\x01m", "offset 1: a broken escape: ESC[1 01h"},
      {"x\x1B\x01", "offset 1: a broken escape: ESC 01h"},
      {"xy\x1B]0;title", "offset 2: a control string with no end (ESC \\): ESC]0;title"},
      {"\x1BPq\x1B[0m", "offset 0: a control string broken by another escape: ESCPq 1Bh"},
      {"\x1B[5J", "offset 0: an escape the intro does not know: ESC[5J"},
      {"\x1B[1:2m", "offset 0: an escape the intro does not know: ESC[1:2m"},
      {"\x1B[2L", "offset 0: an escape the intro does not know: ESC[2L"},
      {"\x1B[1;2z", "offset 0: an escape the intro does not know: ESC[1;2z"},
      {"\x1B[1:2A", "offset 0: an escape the intro does not know: ESC[1:2A"},
      {"\x1B[38;5;300m", "offset 0: an escape the intro does not know: ESC[38;5;300m"},
      {"ab\x1BZ", "offset 2: an escape the intro does not know: ESCZ"},
  };
  for (const auto& c : cases) {
    EXPECT_NE(Refusal("bad.ans", Text(c.text)).find(c.says), std::string::npos) << c.says;
  }
  std::string long_escape = "ab\x1B[";
  for (int parameter = 0; parameter < 10000; ++parameter) long_escape += "1;";
  const std::string message = Refusal("long.ans", Text(long_escape + "z"));
  EXPECT_NE(message.find("offset 2: an escape the intro does not know: ESC[1;1;1;"),
            std::string::npos)
      << message;
  EXPECT_TRUE(message.ends_with(";...")) << message;
  EXPECT_LT(message.size(), 160u) << message;
}

// The escapes that draw nothing on a VGA are passed over whole, each kind named once in one
// warning; the cells after them are drawn where they would be without them.
TEST_F(ArtFileTest, AnsiEscapesThatDrawNothingAreIgnoredWithOneWarningNamingEachKind) {
  const struct {
    std::string escape;
    const char* kind;
  } cases[] = {
      {"\x1B[6n", "queries"},
      {"\x1B[c", "queries"},
      {"\x1B[?35h", "terminal modes"},
      {"\x1B[?1049h", "terminal modes"},
      {"\x1B[4m", "underline"},
      {"\x1B[53m", "overline"},
      {"\x1B[3m", "italic"},
      {"\x1B[2m", "faint"},
      {"\x1B[9m", "crossed-out"},
      {"\x1B[0;0 D", "fonts by escape"},
      {"\x1B[11m", "fonts by escape"},
      {"\x1B[58;2;1;2;3m", "underline"},
      {"\x1B[4:3m", "underline"},
      {"\x1B[3J", "scrollback erases"},
      {"\x1B[1;25r", "scrolling regions"},
      {"\x1B[1;2;3t", "window operations"},
      {"\x1B[>5m", "terminal settings"},
      {"\x1B[2 q", "terminal settings"},
      {"\x1B]0;a title\x07", "operating system commands (titles)"},
      {"\x1B]2;a title\x1B\\", "operating system commands (titles)"},
      {"\x1BP1;2|abc\x1B\\", "device control strings"},
      {"\x1B_note\x1B\\", "control strings"},
      {"\x1B(B", "character sets"},
      {"\x1B=", "keypad modes"},
      {"\x1B[?25l", "cursor visibility"},
      {"\x1B[?1000;1006h", "mouse reporting"},
      {"\x1B[?7h", "auto-wrap"},
      {"\x1B[=7h", "ANSI.SYS screen modes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const Art art = ReadArtFile(Write("ignored.ans", Text("A" + c.escape + "B")));
    EXPECT_EQ(art.screen[0].character, 'A');
    EXPECT_EQ(art.screen[1].character, 'B');
    EXPECT_EQ(art.screen[1].attribute, 0x07);
    ASSERT_EQ(art.warnings.size(), 1u);
    EXPECT_NE(art.warnings[0].find(std::string("ignored.ans: escapes that draw nothing on a VGA "
                                               "are ignored: ") +
                                   c.kind),
              std::string::npos)
        << art.warnings[0];
  }
  const Art art = ReadArtFile(Write("several.ans", Text("\x1B[4mA\x1B[6n\x1B[24mB\x1B[5nC")));
  EXPECT_EQ(art.screen[2].character, 'C');
  ASSERT_EQ(art.warnings.size(), 1u);
  EXPECT_TRUE(art.warnings[0].ends_with(": queries, underline")) << art.warnings[0];
}

// Concealed text is drawn all the same, as art viewers draw it.
TEST_F(ArtFileTest, ConcealedTextIsDrawn) {
  const Art art = ReadArtFile(Write("conceal.ans", Text("\x1B[8mB\x1B[28m")));
  EXPECT_EQ(art.screen[0].character, 'B');
  EXPECT_EQ(art.screen[0].attribute, 0x07);
  ASSERT_EQ(art.warnings.size(), 1u);
  EXPECT_TRUE(art.warnings[0].ends_with(": conceal")) << art.warnings[0];
}

// The escapes of ECMA-48 and the VT100 that move the cursor or clear cells, each drawing
// where it says.
TEST_F(ArtFileTest, AnsiCursorAndEraseEscapesDrawWhereTheySay) {
  const struct Case {
    std::string ansi;
    int row, column;  // from 1, where the last character lands
    uint8_t attribute;
  } cases[] = {
      {"ab\x1B[10GX", 1, 10, 0x07},
      {"ab\x1B[10`X", 1, 10, 0x07},
      {"ab\x1B[3aX", 1, 6, 0x07},
      {"abc\x1B[2EX", 3, 1, 0x07},
      {"\x1B[5;5H\x1B[2FX", 3, 1, 0x07},
      {"ab\x1B[4dX", 4, 3, 0x07},
      {"ab\x1B[2eX", 3, 3, 0x07},
      {"ab\x1B"
       "7\x1B[9;9H\x1B"
       "8X",
       1, 3, 0x07},
      {"ab\x1B"
       "DX",
       2, 3, 0x07},
      {"\x1B[3;3H\x1BMX", 2, 3, 0x07},
      {"ab\x1B"
       "EX",
       2, 1, 0x07},
      {"\x1B[38;5;9mX", 1, 1, 0x0C},
      {"\x1B[38;5;4mX", 1, 1, 0x01},
      {"\x1B[38;2;0;0;170mX", 1, 1, 0x01},
      {"\x1B[48:2::170:0:0mX", 1, 1, 0x47},
      {"\x1B[6;31mX", 1, 1, 0x84},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ansi.substr(0, 12));
    const Art art = ReadArtFile(Write("moves.ans", Text(c.ansi)));
    const Cell cell = art.screen[(c.row - 1) * kColumns + c.column - 1];
    EXPECT_EQ(cell.character, 'X');
    EXPECT_EQ(cell.attribute, c.attribute);
    EXPECT_TRUE(art.warnings.empty());
  }
  // Erase characters, and the screen up to the cursor or from it on, in the colour set.
  const struct Erase {
    std::string ansi;
    std::vector<std::tuple<int, int, uint8_t, uint8_t>> cells;  // row, column, what is there
  } erases[] = {
      {"abcdef\x1B[1;2H\x1B[44m\x1B[2X", {{1, 1, 'a', 0x07}, {1, 3, ' ', 0x17}, {1, 4, 'd', 0x07}}},
      {"abc\r\ndef\r\nghi\x1B[3;2H\x1B[41m\x1B[1J",
       {{1, 3, ' ', 0x47}, {2, 1, ' ', 0x47}, {3, 2, ' ', 0x47}, {3, 3, 'i', 0x07}}},
      {"abc\r\ndef\x1B[1;2H\x1B[J", {{1, 1, 'a', 0x07}, {1, 2, ' ', 0x07}, {2, 1, ' ', 0x07}}},
  };
  for (const Erase& erase : erases) {
    const Art art = ReadArtFile(Write("erase.ans", Text(erase.ansi)));
    for (const auto& [row, column, character, attribute] : erase.cells) {
      const Cell cell = art.screen[(row - 1) * kColumns + column - 1];
      EXPECT_EQ(cell.character, character) << erase.ansi << " " << row << "," << column;
      EXPECT_EQ(cell.attribute, attribute) << erase.ansi << " " << row << "," << column;
    }
  }
}

// The formats that carry a font and colours: the font comes through glyph for glyph, and the
// palette as the 16 text colours in the DAC's six bits.
TEST_F(ArtFileTest, FontsAndPalettesOfXBinArtworxAndIceDrawComeThrough) {
  const Font font = OddFont();
  const Palette palette = OddPalette();
  const std::vector<Cell> cells = PatternCells(80 * 3);

  const Art xbin = ReadArtFile(Write("own.xb", XBinFile(80, cells, true, &font, &palette)));
  ASSERT_TRUE(xbin.font && xbin.palette);
  EXPECT_EQ(*xbin.font, font);
  EXPECT_EQ(*xbin.palette, palette);
  EXPECT_EQ(xbin.cells.size(), cells.size());
  EXPECT_EQ(xbin.screen[80].character, cells[80].character);
  const Art font_only = ReadArtFile(Write("font.xb", XBinFile(80, cells, false, &font, nullptr)));
  EXPECT_TRUE(font_only.font && !font_only.palette);

  // Artworx keeps all 64 colours of an EGA; text colour 6 is EGA colour 20 and 8-15 are 56-63.
  const Art adf = ReadArtFile(Write("art.adf", AdfFile(cells, font)));
  ASSERT_TRUE(adf.font && adf.palette);
  EXPECT_EQ(*adf.font, font);
  const int ega_colour[kTextColours] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  for (int colour = 0; colour < kTextColours; ++colour) {
    const int ega = ega_colour[colour];
    EXPECT_EQ((*adf.palette)[colour * 3], ega) << colour;
    EXPECT_EQ((*adf.palette)[colour * 3 + 1], 63 - ega) << colour;
    EXPECT_EQ((*adf.palette)[colour * 3 + 2], ega / 2) << colour;
  }
  EXPECT_TRUE(adf.ice_colours);
  EXPECT_EQ(adf.Rows(), 3);
  EXPECT_EQ(adf.screen[2 * 80 + 79].attribute, cells[2 * 80 + 79].attribute);

  // iCE Draw: a cell, a run of 300 of one cell (01h 00h, the count of 16 bits, the cell), a
  // cell; the width comes from the header's corners.
  const Bytes idf = IdfHeader(40, 3) + Bytes{'a', 0x1F, 1, 0, 0x2C, 0x01, 0xDB, 0xC4, 'z', 0x07} +
                    IdfTrailer(font, palette);
  const Art ice_draw = ReadArtFile(Write("art.idf", idf));
  ASSERT_TRUE(ice_draw.font && ice_draw.palette);
  EXPECT_EQ(*ice_draw.font, font);
  EXPECT_EQ(*ice_draw.palette, palette);
  EXPECT_TRUE(ice_draw.ice_colours);
  EXPECT_EQ(ice_draw.columns, 40);
  EXPECT_EQ(ice_draw.cells.size(), 320u) << "302 cells fill eight rows of 40";
  const auto at = [&](int row, int column) { return ice_draw.screen[row * kColumns + column]; };
  EXPECT_EQ(at(0, 0).character, 'a');
  EXPECT_EQ(at(0, 1).character, 0xDB);
  EXPECT_EQ(at(7, 20).character, 0xDB);
  EXPECT_EQ(at(7, 20).attribute, 0xC4);
  EXPECT_EQ(at(7, 21).character, 'z');
  EXPECT_EQ(at(7, 22).character, ' ');
  EXPECT_EQ(at(0, 40).character, ' ') << "the columns right of the art are blank";
}

// The escapes editors write beside those of ANSI.SYS, each kind drawing what it says.
TEST_F(ArtFileTest, AnsiAsEditorsWriteItDrawsItsColoursAndLines) {
  const std::string esc = "\x1B[";
  const struct Case {
    const char* name;
    std::string ansi;
    std::vector<std::pair<int, uint8_t>> cells;  // cell index, attribute
    bool ice_colours;
  } cases[] = {
      {"aixterm foreground",
       esc + "91mA" + esc + "97;44mB" + esc + "1;90mC",
       {{0, 0x0C}, {1, 0x1F}, {2, 0x18}},
       false},
      // A bright background is attribute bit 7, so the art is shown in iCE colours.
      {"aixterm background",
       esc + "101mA" + esc + "32;107mB" + esc + "40mC",
       {{0, 0xC7}, {1, 0xF2}, {2, 0x02}},
       true},
      {"iCE colours on", esc + "?33h" + esc + "5;41mA", {{0, 0xC7}}, true},
      {"iCE colours on, then off before the end",
       esc + "?33h" + esc + "5;41mA" + esc + "?33l",
       {{0, 0xC7}},
       true},
      {"iCE colours off before drawing", esc + "?33h" + esc + "?33lA", {{0, 0x07}}, false},
      {"24-bit bright background", esc + "0;255;255;85tA", {{0, 0xE7}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Art art = ReadArtFile(Write("editor.ans", Text(c.ansi)));
    for (const auto& [cell, attribute] : c.cells) {
      EXPECT_EQ(art.screen[cell].attribute, attribute) << "cell " << cell;
    }
    EXPECT_EQ(art.ice_colours, c.ice_colours);
    EXPECT_TRUE(art.warnings.empty());
  }

  // A file saved with Unix line ends draws as with CR LF.
  const Art unix_lines = ReadArtFile(Write("unix.ans", Text("ab\ncd\r\nef\n\ng")));
  const Art dos_lines = ReadArtFile(Write("dos.ans", Text("ab\r\ncd\r\nef\r\n\r\ng")));
  EXPECT_TRUE(Same(unix_lines.screen, dos_lines.screen));
  EXPECT_EQ(unix_lines.screen[2 * kColumns].character, 'e');
  EXPECT_EQ(unix_lines.screen[4 * kColumns].character, 'g');
}

// 24-bit colours: where the cells shown use 16 colours at most, the art gets a palette of
// exactly those, black or else the background most cells show as colour 0, the paper; past
// 16, each is the nearest VGA colour, with one warning.
TEST_F(ArtFileTest, AnsiTwentyFourBitColoursGetAPaletteOfTheirOwnUpToSixteen) {
  const std::string esc = "\x1B[";
  const auto colour_at = [](const Art& art, int index) {
    return std::vector<int>{(*art.palette)[index * 3], (*art.palette)[index * 3 + 1],
                            (*art.palette)[index * 3 + 2]};
  };
  // Red on blue, grey on blue, a light blue on black: five colours with the blank cells.
  const std::string few = esc + "1;170;0;0t" + esc + "0;0;0;170tA" + esc + "1;126;126;126tB" + esc +
                          "1;90;90;250t" + esc + "0;0;0;0tC";
  const Art exact = ReadArtFile(Write("few.ans", Text(few)));
  ASSERT_TRUE(exact.palette);
  EXPECT_TRUE(exact.warnings.empty());
  const struct {
    int cell;
    std::vector<int> foreground, background;
  } cells[] = {
      {0, {42, 0, 0}, {0, 0, 42}}, {1, {31, 31, 31}, {0, 0, 42}}, {2, {22, 22, 62}, {0, 0, 0}}};
  for (const auto& cell : cells) {
    const uint8_t attribute = exact.screen[cell.cell].attribute;
    EXPECT_EQ(colour_at(exact, attribute & 0x0F), cell.foreground) << cell.cell;
    EXPECT_EQ(colour_at(exact, attribute >> 4), cell.background) << cell.cell;
  }
  EXPECT_EQ(exact.screen[2].attribute >> 4, 0) << "black is colour 0";
  EXPECT_FALSE(exact.ice_colours);

  // White paper, drawn by clearing the screen in it, and dark ink; xterm's form too.
  const Art paper = ReadArtFile(
      Write("paper.ans", Text(esc + "48;2;250;250;250m" + esc + "2J" + esc + "1;10;20;30tab")));
  ASSERT_TRUE(paper.palette);
  EXPECT_EQ(colour_at(paper, 0), (std::vector<int>{62, 62, 62}));
  EXPECT_EQ(paper.screen[0].attribute >> 4, 0);
  EXPECT_EQ(paper.screen[kCellCount - 1].attribute >> 4, 0);
  EXPECT_EQ(colour_at(paper, paper.screen[1].attribute & 0x0F), (std::vector<int>{2, 5, 7}));

  // Past 16 colours each is the nearest VGA colour: exact ones, one between two (grey
  // 126,126,126 is nearer dark grey 85 than light grey 170), one near bright blue, and on a
  // tie (dark blue 0,0,85 lies as near black as blue, 0,85,0 black and green) the lower.
  std::string many = few + esc + "1;0;0;85tD" + esc + "0;0;85;0tE";
  for (int colour = 0; colour < 16; ++colour) {
    many += esc + "1;" + std::to_string(colour * 10 + 3) + ";1;1tx";
  }
  const Art nearest = ReadArtFile(Write("many.ans", Text(many)));
  EXPECT_FALSE(nearest.palette);
  const uint8_t attributes[] = {0x14, 0x18, 0x09, 0x00, 0x00};
  for (int cell = 0; cell < 5; ++cell) {
    EXPECT_EQ(nearest.screen[cell].attribute, attributes[cell]) << cell;
  }
  ASSERT_EQ(nearest.warnings.size(), 1u);
  EXPECT_NE(nearest.warnings[0].find("many.ans: 23 colours in the cells shown; text mode shows "
                                     "16"),
            std::string::npos)
      << nearest.warnings[0];
}

TEST_F(ArtFileTest, PcBoardColourCodesDrawInTheirAttributes) {
  const std::string pcb = "@X1FAB@x4eC\r\nD\nE@POS:10@F@X@G@Xz1H\x1A@X07after";
  const Art art = ReadArtFile(Write("art.pcb", Text(pcb)));
  const struct {
    int row, column;
    uint8_t character, attribute;
  } cells[] = {
      {0, 0, 'A', 0x1F},  {0, 1, 'B', 0x1F},  {0, 2, 'C', 0x4E},  {1, 0, 'D', 0x4E},
      {2, 0, 'E', 0x4E},  {2, 9, 'F', 0x4E},  {2, 10, '@', 0x4E}, {2, 11, 'X', 0x4E},
      {2, 12, '@', 0x4E}, {2, 13, 'G', 0x4E}, {2, 14, '@', 0x4E}, {2, 17, '1', 0x4E},
      {2, 18, 'H', 0x4E}, {2, 19, ' ', 0x07},
  };
  for (const auto& cell : cells) {
    const Cell shown = art.screen[cell.row * kColumns + cell.column];
    EXPECT_EQ(shown.character, cell.character) << cell.row << "," << cell.column;
    EXPECT_EQ(shown.attribute, cell.attribute) << cell.row << "," << cell.column;
  }
  const Art cleared = ReadArtFile(Write("cls.pcb", Text("AB@X17@CLS@C")));
  EXPECT_EQ(cleared.screen[0].character, 'C');
  EXPECT_EQ(cleared.screen[1].character, ' ');
  EXPECT_EQ(cleared.screen[1].attribute, 0x17) << "the screen is cleared in the colour set";
}

// Tundra's 24-bit colours: the VGA's own stay its text colours; others become the art's
// palette in the order of use, black first, and past 16 the nearest of those.
TEST_F(ArtFileTest, TundraColoursBecomeTextColoursOrTheArtsPalette) {
  const Bytes vga = TundraHeader() + TundraBoth('A', 0xFFFF55, 0x0000AA) + Text("B") +
                    TundraMove(2, 5) + Bytes{2, 'C'} + TundraColour(0xAA5500) + Bytes{4, 'D'} +
                    TundraColour(0x555555);
  const Art standard = ReadArtFile(Write("vga.tnd", vga));
  EXPECT_FALSE(standard.palette);
  EXPECT_TRUE(standard.ice_colours) << "dark grey is a bright background";
  const std::pair<int, Cell> cells[] = {{0, {'A', 0x1E}},
                                        {1, {'B', 0x1E}},
                                        {2 * kColumns + 5, {'C', 0x16}},
                                        {2 * kColumns + 6, {'D', 0x86}}};
  for (const auto& [index, cell] : cells) {
    EXPECT_EQ(standard.screen[index].character, cell.character) << index;
    EXPECT_EQ(standard.screen[index].attribute, cell.attribute) << index;
  }

  const Art own =
      ReadArtFile(Write("own.tnd", TundraHeader() + TundraBoth('A', 0x102030, 0x000000) +
                                       TundraBoth('B', 0xFFFFFF, 0x804000)));
  ASSERT_TRUE(own.palette);
  EXPECT_EQ(own.screen[0].attribute, 0x01);
  EXPECT_EQ(own.screen[1].attribute, 0x32);
  const uint8_t expected[] = {0, 0, 0, 0x10 >> 2, 0x20 >> 2, 0x30 >> 2, 63, 63, 63, 0x20, 0x10, 0};
  EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), own.palette->begin()));
  EXPECT_TRUE(own.warnings.empty());

  Bytes many = TundraHeader();
  for (uint32_t grey = 1; grey <= 20; ++grey) many = many + TundraBoth('g', grey * 0x0C0C0C, 0);
  const Art crowded = ReadArtFile(Write("many.tnd", many));
  ASSERT_TRUE(crowded.palette);
  EXPECT_EQ(crowded.screen[14].attribute, 0x0F) << "the 15th grey is the 16th colour";
  EXPECT_EQ(crowded.screen[15].attribute, 0x0F) << "the 16th grey is nearest the 15th";
  ASSERT_EQ(crowded.warnings.size(), 1u);
  EXPECT_NE(crowded.warnings[0].find("21 colours; text mode shows 16"), std::string::npos);
}

TEST_F(ArtFileTest, SauceFontNamesOtherThanTheVgasGetAWarning) {
  const struct {
    const char* font_name = nullptr;
    bool warned = false;
    // The name as the warning shows it, when it is not the name itself: the record's text is
    // code page 437, whose bytes are characters the terminal shows, never acts on.
    const char* shown = nullptr;
  } cases[] = {{"", false},
               {"IBM VGA", false},
               {"IBM VGA 437", false},
               {"IBM VGA50", false},
               {"Amiga Topaz 2+", true},
               {"MicroKnight+", true},
               {"Ami\x1b[2J\xff\x81", true, "Ami\u2190[2J\u00a0\u00fc"}};
  for (const auto& c : cases) {
    Sauce sauce;
    sauce.font_name = c.font_name;
    const Art art = ReadArtFile(Write("font.ans", Text("art") + Trailer(sauce)));
    ASSERT_TRUE(art.sauce);
    EXPECT_EQ(art.sauce->font_name, c.font_name);
    EXPECT_EQ(art.warnings.size(), c.warned ? 1u : 0u) << c.font_name;
    if (c.warned) {
      EXPECT_NE(art.warnings[0].find(std::string("drawn for the font \"") +
                                     (c.shown ? c.shown : c.font_name) +
                                     "\"; the intro shows it in the VGA's"),
                std::string::npos)
          << art.warnings[0];
    }
  }
  Sauce topaz;
  topaz.font_name = "Amiga Topaz 2+";
  const Font font = OddFont();
  const Art own_font = ReadArtFile(
      Write("own.xb", XBinFile(80, PatternCells(80), false, &font, nullptr) + Trailer(topaz)));
  EXPECT_TRUE(own_font.warnings.empty()) << "art with its own font shows in it";
}

TEST_F(ArtFileTest, ArtSourceIsReadWithoutTheDefaultLogosRules) {
  std::string source = "legend\nw 1F white on blue\nk 07 grey\n\ncharacters\n";
  source += "█ Our own art" + std::string(67, ' ') + "|\n";
  for (int row = 2; row <= kRows; ++row) source += std::string(80, ' ') + "|\n";
  source += "attributes\n";
  source += "w" + std::string(79, 'k') + "|\n";
  for (int row = 2; row <= kRows; ++row) source += std::string(80, 'k') + "|\n";
  const Art art = ReadArtFile(Write("own.txt", Text(source)));
  EXPECT_EQ(art.screen[0].character, 0xDB);
  EXPECT_EQ(art.screen[0].attribute, 0x1F);
  EXPECT_EQ(art.screen[2].character, 'O');
  EXPECT_EQ(art.screen[2].attribute, 0x07);

  std::string broken = source;
  broken.replace(broken.find("Our"), 3, "€ur");
  EXPECT_NE(Refusal("broken.txt", Text(broken))
                .find("row 1, column 3: '€' is not a character of "
                      "code page 437"),
            std::string::npos);
}

TEST_F(ArtFileTest, MessageAndCreditsMustEncodeAndFit) {
  EXPECT_EQ(MessageFromText("Grüße"),
            "Gr\x81\xE1"
            "e");
  EXPECT_EQ(MessageFromText(std::string(kLongestMessage, 'm')).size(), kLongestMessage);
  const auto refusal = [](auto read) {
    try {
      read();
    } catch (const own_intro::UsageError& error) {
      return std::string(error.what());
    }
    return std::string("accepted");
  };
  EXPECT_EQ(refusal([] { MessageFromText(std::string(kLongestMessage + 1, 'm')); }),
            "--message: 182 characters, at most 181 fit");
  EXPECT_EQ(refusal([] { MessageFromText("price: 5 €"); }),
            "--message, character 10: '€' is not a character of code page 437");

  const std::string credits = Write("credits.txt", Text("First\r\n\nThird ░\nFourth\n\n"));
  const auto lines = ReadCredits(credits);
  EXPECT_EQ(lines[0], "First");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "Third \xB0");
  EXPECT_EQ(lines[3], "Fourth");
  const std::string five = Write("five.txt", Text("1\n2\n3\n4\n5\n"));
  EXPECT_EQ(refusal([&] { ReadCredits(five); }), five + ":5: the credits are four lines at most");
  const std::string wide = Write("wide.txt", Text("1\n" + std::string(81, 'w') + "\n"));
  EXPECT_EQ(refusal([&] { ReadCredits(wide); }),
            wide + ":2: 81 characters, at most 80 fit on a row");
}

}  // namespace
