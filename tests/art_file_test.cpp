// Art files of every format the loader reads, made here byte by byte: the cells read must be
// the cells written, the SAUCE record's fields must come through, and bad files must be
// refused with the file and the place named.
#include "loader/art_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "child_process.h"
#include "loader/errors.h"
#include "loader/intro_data.h"

namespace {

using namespace loader;
using Bytes = std::vector<uint8_t>;
using testing_support::TemporaryFolder;

Bytes Text(const std::string& text) {
  return {text.begin(), text.end()};
}

Bytes operator+(Bytes first, const Bytes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// A screen where every cell differs from its neighbours, blink bits included.
Screen Pattern() {
  Screen screen;
  for (int cell = 0; cell < kCellCount; ++cell) {
    screen[cell] = {static_cast<uint8_t>(cell * 7 + 1), static_cast<uint8_t>(cell * 13 + 5)};
  }
  return screen;
}

Bytes CellBytes(const Screen& screen, int rows = kRows) {
  Bytes bytes;
  for (int cell = 0; cell < rows * kColumns; ++cell) {
    bytes.push_back(screen[cell].character);
    bytes.push_back(screen[cell].attribute);
  }
  return bytes;
}

Bytes Trailer(const Sauce& sauce) {
  return Bytes{kEndOfFile} + SauceRecord(sauce);
}

// Compares two screens cell by cell and stops at the first difference, so that art shifted by one
// cell gives one failure and not two thousand. The result lets a caller wrap the call in
// EXPECT_TRUE and add its own words.
bool Same(const Screen& first, const Screen& second) {
  for (int cell = 0; cell < kCellCount; ++cell) {
    if (first[cell].character != second[cell].character ||
        first[cell].attribute != second[cell].attribute) {
      // Rows and columns are counted from 1 here, as the loader's messages count them: cell 85 is
      // reported as row 2, column 6.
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
  std::string Refusal(const std::string& name, const Bytes& bytes) {
    const std::string path = Write(name, bytes);
    try {
      ReadArtFile(path);
    } catch (const loader::UsageError& error) {
      const std::string message = error.what();
      EXPECT_TRUE(message.starts_with(path)) << message;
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
  // With no record to give a width, the 4000 bytes must be taken as 80 columns by 25 rows, and bit
  // 7 of an attribute as blinking.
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
  // The 12 rows are 1920 bytes of cells, and the trailer stands straight after them. If its bytes
  // were read as cells too, the rows below the twelfth would not be blank.
  const Art with_record = ReadArtFile(Write("record.bin", CellBytes(screen, 12) + Trailer(sauce)));
  Screen top = Screen{};
  // The expected screen starts as default cells and gets the 12 rows written, so the comparison
  // also checks the 13 rows that the file does not cover.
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
  // The comment counts include 0, 1 and 255, the largest that the record's one byte can hold. The
  // last case puts 5 + 255 * 64 = 16325 bytes between the cells and the record. An empty title
  // makes its whole field padding.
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
      // Overwrites what follows the text in its field. "The title" has 9 characters, so the
      // padding starts at offset 16 and fills 26 bytes, up to the author field at 42. An empty
      // title fills all 35 bytes from offset 7.
      std::fill_n(record.begin() + offset + static_cast<long>(text.size()),
                  width - static_cast<long>(text.size()), c.padding);
    }
    // Offset 104 of the record holds the number of comment lines. It must agree with the block
    // built below, since the reader can find the start of the block from this count alone.
    record[104] = c.comment_lines;
    Bytes comments;
    if (c.comment_lines > 0) {
      // The block is a five-byte mark followed by lines of exactly 64 characters, without line
      // ends. The text is therefore filled up with spaces; a shorter line would move everything
      // after it.
      comments = Text("COMNT");
      for (int line = 0; line < c.comment_lines; ++line) {
        const std::string text = "Comment line " + std::to_string(line + 1);
        comments = comments + Text(text + std::string(64 - text.size(), ' '));
      }
    }
    const std::string what = "padding " + std::to_string(c.padding) + ", " +
                             std::to_string(c.comment_lines) + " comment lines";
    const Screen screen = Pattern();
    // The file is put together by hand, because the comment block goes between the end-of-file
    // byte and the record, and the record has been changed since SauceRecord made it.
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

Bytes XBinHeader(uint16_t width, uint16_t height, uint8_t flags) {
  return Text("XBIN\x1A") + Bytes{static_cast<uint8_t>(width),
                                  static_cast<uint8_t>(width >> 8),
                                  static_cast<uint8_t>(height),
                                  static_cast<uint8_t>(height >> 8),
                                  16,
                                  flags};
}

TEST_F(ArtFileTest, XBinPlainAndCompressedGiveTheirCells) {
  const Screen screen = Pattern();
  // Flag 08h turns blinking off and no other flag is set, so the cells follow the header directly,
  // with no palette or font before them.
  const Art plain = ReadArtFile(Write("plain.xb", XBinHeader(80, 25, 0x08) + CellBytes(screen)));
  EXPECT_TRUE(Same(plain.screen, screen));
  EXPECT_TRUE(plain.ice_colours) << "the non-blink flag";

  // The first row uses all four kinds of run: 10 cells stored as they are, then 30 cells of
  // one character, 20 of one attribute and 20 of one whole cell. The other 24 rows are stored
  // as they are, at most 64 cells to a run.
  Screen expected = screen;
  // A run starts with one byte: the top two bits give its kind and the low six its number of cells
  // less one. Here kind 00h with 9 means 10 cells, each stored as character and attribute.
  Bytes runs;
  runs.push_back(0x00 | 9);
  for (int cell = 0; cell < 10; ++cell)
    runs.insert(runs.end(), {screen[cell].character, screen[cell].attribute});
  // Kind 40h stores the character once and then an attribute for each cell: 40h + 29 is 30 cells
  // in 32 bytes. The attributes stay those of the pattern, so just the characters change in what
  // is expected.
  runs.insert(runs.end(), {0x40 | 29, 'x'});
  for (int cell = 10; cell < 40; ++cell) {
    expected[cell].character = 'x';
    runs.push_back(screen[cell].attribute);
  }
  // Kind 80h is the reverse, one attribute and then a character for each cell: 80h + 19 is 20
  // cells in 22 bytes.
  runs.insert(runs.end(), {0x80 | 19, 0x1E});
  for (int cell = 40; cell < 60; ++cell) {
    expected[cell].attribute = 0x1E;
    runs.push_back(screen[cell].character);
  }
  // Kind C0h stores one whole cell for the run, so these 20 cells take three bytes.
  runs.insert(runs.end(), {0xC0 | 19, 0xB0, 0x4F});
  for (int cell = 60; cell < 80; ++cell) expected[cell] = {0xB0, 0x4F};
  // The remaining 1920 cells make 30 full runs of 64. These do not stop at the ends of rows: the
  // second one holds cells 144-207 and crosses from row 2 into row 3 at cell 160, and the reader
  // must go on through it.
  for (int cell = 80; cell < kCellCount;) {
    const int count = std::min(64, kCellCount - cell);
    runs.push_back(static_cast<uint8_t>(count - 1));
    // The inner loop moves `cell` on as well as `at`, which is why the outer loop has no step of
    // its own.
    for (int at = 0; at < count; ++at, ++cell)
      runs.insert(runs.end(), {screen[cell].character, screen[cell].attribute});
  }
  // Flag 04h marks the cells as compressed. Flag 08h is left out, so the same test also sees that
  // iCE colours are not assumed.
  const Art compressed = ReadArtFile(Write("packed.xb", XBinHeader(80, 25, 0x04) + runs));
  EXPECT_TRUE(Same(compressed.screen, expected));
  EXPECT_FALSE(compressed.ice_colours);
}

// A binary-text record: its file type is half the width.
Sauce BinaryText(uint8_t half_width) {
  Sauce sauce;
  sauce.data_type = kSauceDataTypeBinaryText;
  sauce.file_type = half_width;
  return sauce;
}

TEST_F(ArtFileTest, BadBinAndXBinFilesAreRefusedSayingWhy) {
  const Bytes cells = CellBytes(Pattern());
  struct Case {
    const char* name;
    Bytes bytes;
    const char* says;
  } cases[] = {
      {"long.bin", cells + Bytes(160, 0), "4160 bytes, more than the 4000"},
      {"odd.bin", Bytes(cells.begin(), cells.begin() + 1001), "not whole rows of 160"},
      {"wide.bin", cells + Trailer(BinaryText(66)), "132 columns"},
      {"font.xb", XBinHeader(80, 25, 0x02) + Bytes(4096, 0) + cells, "its own font"},
      {"palette.xb", XBinHeader(80, 25, 0x01) + Bytes(48, 0) + cells, "its own palette"},
      {"wide.xb", XBinHeader(132, 25, 0) + cells, "132x25"},
      {"tall.xb", XBinHeader(80, 50, 0) + cells + cells, "80x50"},
      {"short.xb", XBinHeader(80, 25, 0) + Bytes(cells.begin(), cells.end() - 2), "3998 bytes"},
      {"cut.xb", XBinHeader(80, 25, 0x04) + Bytes{0x3F, 'a'},
       "offset 13: the compressed cells end early"},
      {"art.pcx", cells, "not a kind of art"},
  };
  for (const Case& c : cases) {
    EXPECT_NE(Refusal(c.name, c.bytes).find(c.says), std::string::npos) << c.name;
  }
}

// An ANSI file with each escape art uses, and the cells it must draw.
TEST_F(ArtFileTest, AnsiEscapesDrawWhereAndInWhatColoursTheySay) {
  const std::string esc = "\x1B[";
  // Colours add up until a reset. Bold red makes B 0Ch; blink and a blue background then add 80h
  // and 10h, so C is 9Ch. Reverse turns green on black, 02h, into 20h for J. The attributes
  // expected below follow from the order of these pieces, so a piece put in the middle changes the
  // cells after it.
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

  // Takes rows and columns counted from 1, as the escapes do, so that the table can be read beside
  // the text: row 10, column 80 is cell 9 * 80 + 79 = 799.
  const auto at = [&](int row, int column) {
    return art.screen[(row - 1) * kColumns + column - 1];
  };
  // The cells lie on both sides of each limit. Both clears take in the cursor's own cell: ESC[K at
  // column 5 leaves the z in column 4, and ESC[1K at column 5 blanks columns 1-5, of which DBh
  // then fills the fifth.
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

TEST_F(ArtFileTest, AnsiRowsPastTheScreenAreCutWithAWarning) {
  std::string ansi;
  for (int row = 1; row <= 30; ++row) ansi += "row " + std::to_string(row) + "\r\n";
  const Art art = ReadArtFile(Write("tall.ans", Text(ansi)));
  EXPECT_EQ(art.screen[24 * kColumns + 4].character, '2');  // "row 25"
  ASSERT_EQ(art.warnings.size(), 1u);
  EXPECT_NE(art.warnings[0].find("30 rows; the rows past 25 are cut"), std::string::npos);
}

TEST_F(ArtFileTest, AnsiWithAnEscapeItDoesNotKnowIsRefusedAtItsOffset) {
  const struct {
    std::string text;
    const char* says;
  } cases[] = {
      {"ab\x1B[6n", "offset 2: an escape the intro does not know: ESC[6n"},
      {"ab\x1B[4m", "offset 2: an escape the intro does not know: ESC[4m"},
      {"\x1B[1J", "offset 0: an escape the intro does not know: ESC[1J"},
      {"abc\x1B(B", "offset 3: an escape the intro does not know: ESC("},
      {"\x1B[12", "offset 0: an escape the intro does not know: ESC[12"},
  };
  for (const auto& c : cases) {
    EXPECT_NE(Refusal("bad.ans", Text(c.text)).find(c.says), std::string::npos) << c.says;
  }
}

TEST_F(ArtFileTest, ArtSourceIsReadWithoutTheDefaultLogosRules) {
  std::string source = "legend\nw 1F white on blue\nk 07 grey\n\ncharacters\n";
  // The row must be 80 characters before the bar: 13 of text and 67 spaces. The block is several
  // bytes in UTF-8 but counts as one character and one column, which is why the O is expected at
  // index 2.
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
  // Three characters replace three, so the row keeps its length and the unknown character is the
  // one thing wrong. The place named is a row and column of the art, not a line of the file, where
  // the legend comes first.
  broken.replace(broken.find("Our"), 3, "€ur");
  EXPECT_NE(Refusal("broken.txt", Text(broken))
                .find("row 1, column 3: '€' is not a character of "
                      "code page 437"),
            std::string::npos);
}

TEST_F(ArtFileTest, MessageAndCreditsMustEncodeAndFit) {
  // The expected text is in two literals because a hexadecimal escape takes all the digits that
  // follow: written together, E1h and the letter e would be read as one number. Six characters of
  // UTF-8 input must give five bytes for five letters, one byte each.
  EXPECT_EQ(MessageFromText("Grüße"),
            "Gr\x81\xE1"
            "e");
  EXPECT_EQ(MessageFromText(std::string(kLongestMessage, 'm')).size(), kLongestMessage);
  // Runs a reader and gives its message, or "accepted" when it throws nothing, so that a
  // comparison with the expected message fails in both cases and shows what happened. Unlike
  // Refusal it checks for the whole message, which has an option or a file and line in front.
  const auto refusal = [](auto read) {
    try {
      read();
    } catch (const loader::UsageError& error) {
      return std::string(error.what());
    }
    return std::string("accepted");
  };
  EXPECT_EQ(refusal([] { MessageFromText(std::string(kLongestMessage + 1, 'm')); }),
            "--message: 182 characters, at most 181 fit");
  EXPECT_EQ(refusal([] { MessageFromText("price: 5 €"); }),
            "--message, character 10: '€' is not a character of code page 437");

  // The CR is dropped, the empty second line stays as a row of its own, and the empty line at the
  // end does not count as a fifth. In five.txt the fifth line has text, so it is refused and named
  // by its line number.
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
