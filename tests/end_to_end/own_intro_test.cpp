// flumox96 with art and words of one's own, from the outside: recordings that show them,
// DOS programs made with them, and bad input refused with nothing written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "helpers/child_process.h"
#include "helpers/picture.h"
#include "helpers/required_programs.h"
#include "intro/intro_sequence.h"
#include "own_intro/dos_program.h"
#include "own_intro/errors.h"
#include "own_intro/intro_blocks_in_place.h"
#include "own_intro/intro_data.h"
#include "own_intro/read_file.h"
#include "own_intro/sauce.h"
#include "platform/emulated/machine/machine.h"

namespace {

// A control character other than the line end that ends a message.
bool IsControlInLine(char c) {
  return c != '\n' && std::iscntrl(static_cast<unsigned char>(c));
}

using namespace own_intro;
using testing_support::Finished;
using testing_support::TemporaryFolder;

Finished RunPlayer(const std::vector<std::string>& arguments) {
  std::vector<std::string> command{FLUMOX96_PATH};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return testing_support::RunToEnd(command);
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Art whose cells all differ from the logo's: a checker of shades and letters, white on
// coloured backgrounds in the top ten rows and in colours on black below them.
IntroData OwnData() {
  IntroData data = DecodeBlocks(assets::kDefaultIntroBlocks);
  for (int cell = 0; cell < kCellCount; ++cell) {
    const int row = cell / kColumns, column = cell % kColumns;
    const bool shade = (row + column) % 2 == 0;
    data.logo[cell] = {static_cast<uint8_t>(shade ? 0xB1 : 'a' + (cell % 26)),
                       static_cast<uint8_t>(row < 10 ? (row % 7 + 1) << 4 | 0x0F : 1 + cell % 15)};
  }
  data.message = "Our own loader, our own words";
  data.credits = {"Art by someone else", "", "Words by us", "Greetings to all"};
  return data;
}

std::vector<uint8_t> BinFile(const Screen& screen) {
  std::vector<uint8_t> bytes;
  for (const Cell& cell : screen) bytes.insert(bytes.end(), {cell.character, cell.attribute});
  return bytes;
}

void WriteCredits(const std::string& path, const IntroData& data) {
  std::ofstream file(path);
  for (const std::string& line : data.credits) file << line << "\n";
}

std::string FrameFile(const std::string& folder, int index) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%05d.png", index);
  return folder + name;
}

// Columns `first` to `first + count - 1` (from 0) of a row (from 0) of a frame's text.
std::string TextOf(const platform::emulated::Frame& frame, int row, int first, size_t count) {
  std::string text;
  for (size_t column = first; column < first + count; ++column) {
    text += static_cast<char>(frame.cells[(row * kColumns + column) * 2]);
  }
  return text;
}

class OwnIntroTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(art_, BinFile(data_.logo));
    WriteCredits(credits_, data_);
  }
  TemporaryFolder folder_;
  const IntroData data_ = OwnData();
  const std::string art_ = folder_ / "art.bin";
  const std::string credits_ = folder_ / "credits.txt";
};

// The recording is the model PC's run with the blocks in place, frame for frame, and the
// model's text memory holds the art, the message and the credits.
TEST_F(OwnIntroTest, RecordedFramesShowTheArtTheMessageAndTheCredits) {
  const std::string frames = folder_ / "frames/";
  const Finished result = RunPlayer({"--art", art_, "--message", data_.message, "--credits",
                                     credits_, "--record", frames, "--key-at", "8"});
  ASSERT_EQ(result.exit_code, 0) << result.error;

  const std::vector<uint8_t> blocks = EncodeBlocks(data_);
  const IntroBlocksInPlace in_place(blocks);
  platform::emulated::Machine machine;
  machine.ScheduleKeyPress(*platform::emulated::DotsFromSeconds(8),
                           platform::emulated::scan_code::kSpace);
  std::vector<platform::emulated::Frame> kept;
  int index = 0;
  bool message_whole = false;
  machine.SetFrameSink([&](const platform::emulated::Frame& frame) {
    // A frame of the main display before the scroller reaches the message, and those where
    // the message stands at column 8.
    const bool whole = TextOf(frame, 19, 7, data_.message.size()) == data_.message;
    if (index == 80 || (whole && !message_whole)) kept.push_back(frame);
    message_whole |= whole;
    if (index == 80 || whole) {
      EXPECT_EQ(testing_support::ReadPng(FrameFile(frames, index)).pixels, frame.pixels)
          << "frame " << index;
    }
    ++index;
  });
  ASSERT_EQ(platform::emulated::RunProgram(machine, &intro::IntroSequence), 0);
  EXPECT_TRUE(message_whole) << "the message never stood whole in the window";
  ASSERT_FALSE(kept.empty());
  for (int cell = 0; cell < kCellCount; ++cell) {
    if (cell / kColumns == 19) continue;  // the scroller's row
    ASSERT_EQ(kept[0].cells[cell * 2], data_.logo[cell].character) << cell;
    ASSERT_EQ(kept[0].cells[cell * 2 + 1], data_.logo[cell].attribute) << cell;
  }
  platform::emulated::Frame still;
  machine.RenderStill(still);
  EXPECT_EQ(testing_support::ReadPng(FrameFile(frames, index)).pixels, still.pixels);
  for (size_t line = 0; line < data_.credits.size(); ++line) {
    EXPECT_EQ(TextOf(still, kCreditRows[line] - 1, 0, data_.credits[line].size()),
              data_.credits[line]);
  }
}

// Art drawn for iCE colours: yellow letters on each of the bright backgrounds 8-15, so with
// attribute bit 7 set, and beside each a full block in that background and one in its dark
// counterpart to compare with. With the flag in the art's SAUCE record the recording shows
// the letters on the bright backgrounds in every frame of both blink phases; without it the
// letters blink on the dark ones, as on the VGA.
TEST_F(OwnIntroTest, IceColoursShowBrightBackgroundsWhereArtWithoutThemBlinks) {
  constexpr int kRow = 22, kFirstColumn = 10, kYellowColumn = 60;
  Screen screen{};
  for (int background = 8; background < 16; ++background) {
    Cell* cells = &screen[kRow * kColumns + kFirstColumn + (background - 8) * 4];
    cells[0] = {'A', static_cast<uint8_t>(background << 4 | 0x0E)};
    cells[1] = {0xDB, static_cast<uint8_t>(background)};
    cells[2] = {0xDB, static_cast<uint8_t>(background - 8)};
  }
  screen[kRow * kColumns + kYellowColumn] = {0xDB, 0x0E};
  // The pixel at `dot` of the middle scan line of cell `column` of the row.
  const auto pixel = [](const testing_support::Picture& frame, int column, int dot) {
    return frame.At(column * 9 + dot, kRow * 16 + 8);
  };
  for (const bool ice : {true, false}) {
    Sauce sauce;
    sauce.data_type = kSauceDataTypeBinaryText;
    sauce.file_type = kColumns / 2;
    sauce.flags = ice ? kSauceIceColours : 0;
    const std::vector<uint8_t> record = SauceRecord(sauce);
    std::vector<uint8_t> file = BinFile(screen);
    file.push_back(kEndOfFile);
    file.insert(file.end(), record.begin(), record.end());
    const std::string art = folder_ / (ice ? "ice.bin" : "blink.bin");
    WriteBytes(art, file);
    const std::string frames = folder_ / (ice ? "ice/" : "blink/");
    const Finished result = RunPlayer({"--art", art, "--record", frames, "--key-at", "3"});
    ASSERT_EQ(result.exit_code, 0) << result.error;
    EXPECT_EQ(result.error, "") << "no warning";

    // 32 frames of the main display after the fade-in cover both blink phases.
    int letters_shown = 0;
    for (int index = 80; index < 112; ++index) {
      const testing_support::Picture frame = testing_support::ReadPng(FrameFile(frames, index));
      const uint32_t yellow = pixel(frame, kYellowColumn, 4);
      bool shown = true;
      for (int background = 8; background < 16; ++background) {
        const int letter = kFirstColumn + (background - 8) * 4;
        // On the middle scan line of an A, the first dot is ink and the ninth dot is
        // background.
        const uint32_t expected = pixel(frame, letter + (ice ? 1 : 2), 4);
        EXPECT_EQ(pixel(frame, letter, 8), expected)
            << (ice ? "iCE" : "blink") << ", frame " << index << ", background " << background;
        shown &= pixel(frame, letter, 0) == yellow;
      }
      letters_shown += shown;
    }
    EXPECT_EQ(letters_shown, ice ? 32 : 16) << (ice ? "iCE colours" : "blink");
  }
}

TEST_F(OwnIntroTest, MakeComWritesTheBuiltProgramWithTheNewBlocksAndRecord) {
  // Without art or words of one's own, the program written is the program as built, byte
  // for byte.
  const std::string same = folder_ / "SAME.COM";
  ASSERT_EQ(RunPlayer({"--make-com", same}).exit_code, 0);
  const std::vector<uint8_t> built = own_intro::ReadFileBytes(FLUMOX_COM_PATH, 0x10000);
  EXPECT_EQ(own_intro::ReadFileBytes(same, 0x10000), built);

  const std::string own = folder_ / "OWN.COM";
  const Finished result =
      RunPlayer({"--make-com", own, "--art", art_, "--message", data_.message, "--credits",
                 credits_, "--title", "Our own loader", "--group", "Us"});
  ASSERT_EQ(result.exit_code, 0) << result.error;
  const std::vector<uint8_t> file = own_intro::ReadFileBytes(own, 0x10000);
  const DosProgram original = SplitDosProgram(built, FLUMOX_COM_PATH);
  const DosProgram program = SplitDosProgram(file, own);
  EXPECT_TRUE(std::equal(program.image.begin(), program.image.end(), original.image.begin(),
                         original.image.end()))
      << "the code and data before the blocks are the built program's";
  EXPECT_EQ(std::vector<uint8_t>(program.blocks.begin(), program.blocks.end()),
            EncodeBlocks(data_));
  EXPECT_EQ(program.sauce.title, "Our own loader");
  EXPECT_EQ(program.sauce.author, original.sauce.author);
  EXPECT_EQ(program.sauce.group, "Us");
  EXPECT_EQ(program.sauce.file_size, file.size() - 129);
  EXPECT_EQ(file[file.size() - 129], 0x1A);

  // Without options, each text field and the date come from the same field of the art's
  // own record, all of them different here so that none can stand in for another.
  const std::string signed_art = folder_ / "signed.bin";
  std::vector<uint8_t> signed_bytes = BinFile(data_.logo);
  signed_bytes.push_back(kEndOfFile);
  const std::vector<uint8_t> record = SauceRecord({.title = "The art's title",
                                                   .author = "The art's author",
                                                   .group = "The art's group",
                                                   .date = "19990909"});
  signed_bytes.insert(signed_bytes.end(), record.begin(), record.end());
  WriteBytes(signed_art, signed_bytes);
  const std::string from_art = folder_ / "SIGNED.COM";
  ASSERT_EQ(RunPlayer({"--make-com", from_art, "--art", signed_art}).exit_code, 0);
  const DosProgram signed_program =
      SplitDosProgram(own_intro::ReadFileBytes(from_art, 0x10000), from_art);
  EXPECT_EQ(signed_program.sauce.title, "The art's title");
  EXPECT_EQ(signed_program.sauce.author, "The art's author");
  EXPECT_EQ(signed_program.sauce.group, "The art's group");
  EXPECT_EQ(signed_program.sauce.date, "19990909");
}

// The longest message, four full credit rows, a row of the message's own, a font and a
// palette fill the program's room for the blocks exactly; a byte more is refused.
TEST_F(OwnIntroTest, TheLargestWordsFillTheProgramsRoomExactly) {
  const std::string credits = folder_ / "full.txt";
  std::ofstream(credits) << std::string(80, '1') << "\n"
                         << std::string(80, '2') << "\n"
                         << std::string(80, '3') << "\n"
                         << std::string(80, '4') << "\n";
  const std::string out = folder_ / "FULL.COM";
  const Finished result =
      RunPlayer({"--make-com", out, "--art", art_, "--message", std::string(kLongestMessage, 'm'),
                 "--credits", credits, "--message-row", "3"});
  ASSERT_EQ(result.exit_code, 0) << result.error;
  const DosProgram program = SplitDosProgram(own_intro::ReadFileBytes(out, 0x10000), out);
  IntroData data = DecodeBlocks(program.blocks.data());
  EXPECT_EQ(data.credits[3], std::string(80, '4'));
  EXPECT_EQ(data.message_row, 3);
  // Fonts and colours come from art files; here they are put in directly.
  data.font.emplace();
  data.font->fill(0x55);
  data.palette.emplace();
  data.palette->fill(0x2A);
  const std::vector<uint8_t> full = EncodeBlocks(data);
  EXPECT_EQ(full.size(), assets::kIntroBlocksCapacity);

  std::vector<uint8_t> over = full;
  over.push_back(0);
  const std::vector<uint8_t> remade = RemadeDosProgram(program, full, program.sauce);
  const DosProgram made = SplitDosProgram(remade, "FULL.COM");
  const IntroData read_back = DecodeBlocks(made.blocks.data());
  EXPECT_EQ(read_back.font, data.font);
  EXPECT_EQ(read_back.palette, data.palette);
  EXPECT_EQ(read_back.message_row, 3);
  EXPECT_THROW(RemadeDosProgram(program, over, program.sauce), own_intro::UsageError);
}

// Art taller than the screen: the program holds the 25 rows from --art-row on, and the one
// warning says which rows those are.
TEST_F(OwnIntroTest, TallArtIsShownFromTheArtRowWithOneWarning) {
  std::vector<uint8_t> tall;
  for (int row = 0; row < 40; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      tall.insert(tall.end(), {static_cast<uint8_t>('A' + row % 26), static_cast<uint8_t>(row)});
    }
  }
  const std::string art = folder_ / "tall.bin";
  WriteBytes(art, tall);
  const std::string out = folder_ / "TALL.COM";
  const Finished result = RunPlayer({"--make-com", out, "--art", art, "--art-row", "10"});
  ASSERT_EQ(result.exit_code, 0) << result.error;
  EXPECT_EQ(result.error, "flumox96: " + art +
                              ": 80x40 cells; the intro shows columns 1-80 of rows 11-35 and "
                              "cuts the rest\n" +
                              "flumox96: the message runs over drawn cells of the art on row 20, "
                              "columns 8-73 (--message-row moves it)\n");
  const std::vector<uint8_t> file = own_intro::ReadFileBytes(out, 0x10000);
  const IntroData data = DecodeBlocks(SplitDosProgram(file, out).blocks.data());
  for (int row = 0; row < kRows; ++row) {
    EXPECT_EQ(data.logo[row * kColumns].character, 'A' + (row + 10) % 26) << row;
    EXPECT_EQ(data.logo[row * kColumns + 79].attribute, row + 10) << row;
  }
}

// An XBin's own font and colours go into the program's blocks as the file has them.
TEST_F(OwnIntroTest, AnXBinsFontAndPaletteGoIntoTheProgram) {
  Font font;
  for (size_t at = 0; at < font.size(); ++at) font[at] = static_cast<uint8_t>(at * 7 + 3);
  Palette palette;
  for (size_t at = 0; at < palette.size(); ++at) palette[at] = static_cast<uint8_t>(at % 64);
  std::vector<uint8_t> file = {'X', 'B', 'I', 'N', 0x1A, 80, 0, 25, 0, 16, 0x03};
  file.insert(file.end(), palette.begin(), palette.end());
  file.insert(file.end(), font.begin(), font.end());
  const std::vector<uint8_t> cells = BinFile(data_.logo);
  file.insert(file.end(), cells.begin(), cells.end());
  const std::string art = folder_ / "own.xb";
  WriteBytes(art, file);
  const std::string out = folder_ / "FONT.COM";
  const Finished result = RunPlayer({"--make-com", out, "--art", art, "--message-row", "23"});
  ASSERT_EQ(result.exit_code, 0) << result.error;
  const IntroData data =
      DecodeBlocks(SplitDosProgram(own_intro::ReadFileBytes(out, 0x10000), out).blocks.data());
  EXPECT_EQ(data.font, font);
  EXPECT_EQ(data.palette, palette);
  EXPECT_EQ(data.message_row, 23);
  EXPECT_EQ(data.logo[kCellCount - 1].character, data_.logo[kCellCount - 1].character);
}

// An XBin with a font and colours of its own plays in them as Debian's ansilove draws the
// same file: every dot of a main display frame outside the scroller's row, the first 8 of
// each cell (ansilove draws an XBin's cells 8 dots wide), is the same one of the art's 16
// colours. The frame is at the main display's level 62, so a colour is told as the nearest
// of the 16 at that level; where ansilove shows colour 0, the intro shows the bars.
TEST_F(OwnIntroTest, AnXBinPlaysInItsOwnFontAndColoursAsAnsiloveDrawsIt) {
  if (const std::string missing = testing_support::MissingPrograms({"ansilove"});
      !missing.empty()) {
    GTEST_SKIP() << missing;
  }
  Palette palette;
  for (int colour = 0; colour < 16; ++colour) {
    const int bright = colour & 8 ? 18 : 0;
    palette[colour * 3] = static_cast<uint8_t>((colour & 1 ? 40 : 3) + bright);
    palette[colour * 3 + 1] = static_cast<uint8_t>((colour & 2 ? 40 : 3) + bright);
    palette[colour * 3 + 2] = static_cast<uint8_t>((colour & 4 ? 40 : 3) + bright);
  }
  std::vector<uint8_t> file = {'X', 'B', 'I', 'N', 0x1A, 80, 0, 25, 0, 16, 0x03};
  file.insert(file.end(), palette.begin(), palette.end());
  uint32_t seed = 12345;
  for (int at = 0; at < 256 * 16; ++at) {
    seed = seed * 1103515245 + 12345;
    file.push_back(static_cast<uint8_t>(seed >> 16));
  }
  for (int cell = 0; cell < kCellCount; ++cell) {
    file.push_back(static_cast<uint8_t>(cell * 7));
    file.push_back(static_cast<uint8_t>((cell / kColumns % 8) << 4 | (1 + cell % 15)));
  }
  const std::string art = folder_ / "own.xb";
  WriteBytes(art, file);
  const std::string drawn = folder_ / "ansilove.png";
  const Finished ansilove = testing_support::RunToEnd({"ansilove", "-o", drawn, art});
  ASSERT_EQ(ansilove.exit_code, 0) << ansilove.error;
  const std::string frames = folder_ / "frames/";
  const Finished result = RunPlayer({"--art", art, "--record", frames, "--key-at", "4"});
  ASSERT_EQ(result.exit_code, 0) << result.error;

  const auto eight_bits = [](int c) { return (c << 2) | (c >> 4); };
  const auto nearest = [&](uint32_t rgb, int level) {
    int best = 0, best_distance = 1 << 30;
    for (int colour = 0; colour < 16; ++colour) {
      int distance = 0;
      for (int at = 0; at < 3; ++at) {
        const int want = eight_bits(palette[colour * 3 + at] * level / 63);
        const int have = static_cast<int>(rgb >> (16 - 8 * at) & 0xFF);
        distance += (want - have) * (want - have);
      }
      if (distance < best_distance) best = colour, best_distance = distance;
    }
    return best;
  };
  const testing_support::Picture reference = testing_support::ReadPng(drawn);
  const testing_support::Picture frame = testing_support::ReadPng(FrameFile(frames, 150));
  ASSERT_EQ(reference.width, kColumns * 8);
  ASSERT_EQ(reference.height, kRows * 16);
  int compared = 0, wrong = 0;
  for (int y = 0; y < reference.height; ++y) {
    if (y / 16 == 19) continue;  // the scroller's row
    for (int column = 0; column < kColumns; ++column) {
      for (int dot = 0; dot < 8; ++dot) {
        const int expected = nearest(reference.At(column * 8 + dot, y), 63);
        if (expected == 0) continue;
        ++compared;
        wrong += nearest(frame.At(column * 9 + dot, y), 62) != expected;
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "of " << compared << " dots";
  EXPECT_GT(compared, kCellCount * 16 * 8 / 2);
}

// The message would hide what the art draws where it runs: a warning names the row and the
// columns. Blank cells on black, whatever their foreground, are not drawn.
TEST_F(OwnIntroTest, AWarningSaysWhereTheMessageRunsOverDrawnCells) {
  Screen row_five{};
  row_five.fill({' ', 0x0E});
  row_five[4 * kColumns + 40] = {0xDB, 0x04};
  Screen background_only{};
  background_only[19 * kColumns + 72] = {' ', 0x10};
  Screen outside{};
  outside[19 * kColumns + 6] = {'x', 0x07};
  outside[19 * kColumns + 73] = {'x', 0x07};
  const std::string warning = "the message runs over drawn cells of the art on row ";
  const struct {
    const char* name;
    Screen screen;
    std::vector<std::string> options;
    std::string says;
  } cases[] = {
      {"drawn", data_.logo, {}, warning + "20, columns 8-73"},
      {"drawn", data_.logo, {"--message-row", "25"}, warning + "25, columns 8-73"},
      // Leading zeros are decimal, as everywhere else, not the mark of an octal number.
      {"drawn", data_.logo, {"--message-row", "010"}, warning + "10, columns 8-73"},
      {"row five", row_five, {"--message-row", "5"}, warning + "5, columns 8-73"},
      {"row five", row_five, {}, ""},
      {"background", background_only, {}, warning + "20, columns 8-73"},
      {"outside", outside, {}, ""},
  };
  int made = 0;
  for (const auto& c : cases) {
    const std::string art = folder_ / (std::string(c.name) + ".bin");
    WriteBytes(art, BinFile(c.screen));
    std::vector<std::string> arguments = {
        "--make-com", folder_ / ("W" + std::to_string(made++) + ".COM"), "--art", art};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const Finished result = RunPlayer(arguments);
    EXPECT_EQ(result.exit_code, 0) << result.error;
    EXPECT_EQ(result.error,
              c.says.empty() ? "" : "flumox96: " + c.says + " (--message-row moves it)\n")
        << c.name;
  }
}

// The logo's own source with one line changed by `change`, which gets the lines and returns
// the number (from 1) of the line it changed.
template <typename Change>
int WriteChangedLogoSource(const std::string& path, Change change) {
  std::ifstream source(LOGO_SOURCE_PATH);
  std::vector<std::string> lines;
  for (std::string line; std::getline(source, line);) lines.push_back(line);
  const int changed = change(lines);
  std::ofstream file(path, std::ios::binary);
  for (const std::string& line : lines) file << line << "\n";
  return changed;
}

TEST_F(OwnIntroTest, BadInputGivesOneLineNamingTheFileAndExitCode2AndWritesNothing) {
  WriteBytes(folder_ / "short.bin", std::vector<uint8_t>(1001, 0x20));
  // A font of 8 lines, which the VGA's 16-line cells of the intro cannot show.
  std::vector<uint8_t> own_font = {'X', 'B', 'I', 'N', 0x1A, 80, 0, 1, 0, 8, 0x02};
  own_font.resize(own_font.size() + 256 * 8 + 160, 0x20);
  WriteBytes(folder_ / "font.xb", own_font);
  WriteBytes(folder_ / "empty.bin", {});
  WriteBytes(folder_ / "record-only.ans", SauceRecord(Sauce{}));
  std::ofstream(folder_ / "bad.ans") << "\x1B[2L";
  std::ofstream(folder_ / "five.txt") << "1\n2\n3\n4\n5\n";
  std::ofstream(folder_ / "escape.txt") << "Credits\n\x1b[2J\n";
  std::ofstream(folder_ / "nul.txt") << std::string("a\0b\n", 4);
  std::ofstream(folder_ / "overlong.txt") << "\xC0\x80\n";
  // The last row of the attributes, which is the last row of the source, is not UTF-8.
  const int invalid_line = WriteChangedLogoSource(folder_ / "invalid.txt", [](auto& lines) {
    while (lines.back().empty()) lines.pop_back();
    lines.back() = "\xff\xfe|";
    return static_cast<int>(lines.size());
  });
  // A cell of the first row of characters holds an escape.
  WriteChangedLogoSource(folder_ / "escape-cell.txt", [](auto& lines) {
    const auto layer = std::find(lines.begin(), lines.end(), "characters");
    (layer + 1)->replace(0, 1, "\x1b");
    return static_cast<int>(layer - lines.begin()) + 2;
  });
  std::filesystem::create_hard_link(credits_, folder_ / "CREDITS.COM");
  std::filesystem::create_symlink("art.bin", folder_ / "link.bin");
  const std::string own_program = std::filesystem::path(FLUMOX96_PATH).parent_path() / "FLUMOX.COM";
  const std::string out = folder_ / "OUT.COM";
  const std::string frames = folder_ / "frames/";
  const struct {
    std::vector<std::string> arguments;
    std::string says;
  } cases[] = {
      {{"--make-com", out, "--art", folder_ / "short.bin"}, folder_ / "short.bin: 1001 bytes"},
      {{"--make-com", out, "--art", folder_ / "font.xb"},
       folder_ / "font.xb: offset 9: a font 8 lines high"},
      {{"--make-com", out, "--art", art_, "--art-row", "25"},
       "--art-row 25: " + art_ + " has 25 rows"},
      {{"--make-com", out, "--art", art_, "--art-row", "-1"}, "--art-row"},
      {{"--make-com", out, "--art-row", "1"}, "--art-row requires --art"},
      {{"--record", frames, "--art", folder_ / "bad.ans"}, folder_ / "bad.ans: offset 0"},
      {{"--make-com", out, "--art", folder_ / "missing.xb"},
       "cannot read " + folder_ / "missing.xb"},
      {{"--record", frames, "--credits", folder_ / "five.txt"}, folder_ / "five.txt:5"},
      {{"--make-com", out, "--message", std::string(182, 'x')}, "--message: 182 characters"},
      {{"--make-com", out, "--message", "5 €"}, "--message, character 3"},
      {{"--make-com", out, "--title", std::string(36, 't')}, "--title: 36 characters"},
      {{"--make-com", out, "--record", frames}, "excludes"},
      {{"--make-com", out, "--message-row", "0"}, "--message-row"},
      {{"--record", frames, "--message-row", "26"}, "--message-row"},
      // An output that is also an input, under any name.
      {{"--make-com", art_, "--art", art_}, "cannot write " + art_ + ": it is the art " + art_},
      {{"--make-com", art_, "--art", folder_ / "link.bin"},
       "cannot write " + art_ + ": it is the art " + folder_ / "link.bin"},
      {{"--make-com", folder_ / "link.bin", "--art", art_},
       "cannot write " + folder_ / "link.bin: it is the art " + art_},
      {{"--make-com", folder_ / "CREDITS.COM", "--credits", credits_},
       "cannot write " + folder_ / "CREDITS.COM: it is the credits " + credits_},
      {{"--make-com", own_program}, "cannot write " + own_program + ": it is the intro's program"},
      {{"--record", frames, "--trace", art_, "--art", art_}, "cannot write " + art_ + ": it is"},
      // The user's characters, shown so that the terminal shows them and acts on none.
      {{"--make-com", out, "--message", "a\x1b[31mb"},
       "--message, character 2: U+001B is not a character of code page 437"},
      {{"--make-com", out, "--title", "a\nb"}, "--title, character 2: U+000A is not"},
      {{"--make-com", out, "--credits", folder_ / "escape.txt"},
       "escape.txt:2, character 1: U+001B"},
      {{"--make-com", out, "--credits", folder_ / "nul.txt"}, "nul.txt:1, character 2: U+0000"},
      {{"--make-com", out, "--credits", folder_ / "overlong.txt"},
       "overlong.txt:1: not valid UTF-8"},
      {{"--make-com", out, "--art", folder_ / "escape-cell.txt"},
       "escape-cell.txt: row 1, column 1: U+001B is not a character of code page 437"},
      {{"--make-com", out, "--art", folder_ / "missing\n\x1b[2Jname.bin"},
       "cannot read " + folder_ / "missingU+000AU+001B[2Jname.bin"},
      // Format characters would have a terminal lay out the rest of the line otherwise.
      {{"--make-com", out, "--art", folder_ / "\u202Eevil.ans"},
       "cannot read " + folder_ / "U+202Eevil.ans"},
      {{"--make-com", out, "--message", "\u2066evil\u2069"},
       "--message, character 1: U+2066 is not a character of code page 437"},
      {{"--make-com", out, "--art", folder_ / "invalid.txt"},
       folder_ / "invalid.txt:" + std::to_string(invalid_line) + ": not valid UTF-8"},
      // Input that has no end, or no art.
      {{"--make-com", out, "--credits", "/dev/zero"}, "/dev/zero: too large"},
      {{"--make-com", out, "--art", folder_ / "empty.bin"}, "empty.bin: the file is empty"},
      {{"--make-com", out, "--art", folder_ / "record-only.ans"},
       "record-only.ans: a SAUCE record and no art"},
  };
  for (const auto& c : cases) {
    const Finished result = RunPlayer(c.arguments);
    EXPECT_EQ(result.exit_code, 2) << c.says;
    EXPECT_EQ(std::count(result.error.begin(), result.error.end(), '\n'), 1) << result.error;
    EXPECT_EQ(std::count_if(result.error.begin(), result.error.end(), IsControlInLine), 0)
        << result.error;
    EXPECT_NE(result.error.find(c.says), std::string::npos) << result.error;
  }
  EXPECT_EQ(folder_.Names(),
            (std::vector<std::string>{"CREDITS.COM", "art.bin", "bad.ans", "credits.txt",
                                      "empty.bin", "escape-cell.txt", "escape.txt", "five.txt",
                                      "font.xb", "invalid.txt", "link.bin", "nul.txt",
                                      "overlong.txt", "record-only.ans", "short.bin"}));
  EXPECT_EQ(own_intro::ReadFileBytes(art_, 0x10000), BinFile(data_.logo));
  EXPECT_EQ(own_intro::ReadFileBytes(own_program, 0x10000),
            own_intro::ReadFileBytes(FLUMOX_COM_PATH, 0x10000));
}

}  // namespace
