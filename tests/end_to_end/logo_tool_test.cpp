// logo_tool on the real logo source and on copies of it with one rule broken: each broken
// copy must fail the build step with a message that names the rule and the cell.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "helpers/child_process.h"

namespace {

using testing_support::TemporaryFolder;

// The exit code starts at -1, a value neither test accepts, so a result that was never filled in
// cannot pass for a run.
struct ToolRun {
  int exit_code = -1;
  std::string output;  // standard output, then standard error
};

// Runs the built tool with its three sources and the output path. Both streams are joined into one
// string, so a message is found whichever of the two the tool prints it on.
ToolRun RunTool(const std::string& source, const std::string& output) {
  const testing_support::Finished finished = testing_support::RunToEnd(
      {LOGO_TOOL_PATH, source, MESSAGE_SOURCE_PATH, CREDITS_SOURCE_PATH, output});
  return {finished.exit_code, finished.output + finished.error};
}

// A source that cannot be opened gives an empty list, not an error; the caller has to check for
// that before it edits any line.
std::vector<std::string> SourceLines() {
  std::ifstream input(LOGO_SOURCE_PATH);
  std::vector<std::string> lines;
  for (std::string line; std::getline(input, line);) lines.push_back(line);
  return lines;
}

// One change to the source: the cell at row, column (from 1) of a layer becomes `text`,
// a whole row of a layer is replaced or removed, or a legend line is rewritten.
struct Edit {
  enum class Kind { kCell, kRow, kRemoveRow, kLegend } kind;
  std::string layer;  // "characters" or "attributes"; for kLegend, the start of the line
  // Counted from 1, like the rows in the tool's messages; legend edits leave it and the column at
  // 0.
  int row = 0;
  int column = 0;
  std::string text;
};

// Index of a layer's row, found from the line that consists of the layer's name alone. Rows count
// from 1, so the heading's index plus the row is the line: with the heading at index 10, row 15 is
// at index 25. A missing heading marks the test as failed, but the caller still goes on, with
// index 0.
size_t LayerLine(const std::vector<std::string>& lines, const std::string& layer, int row) {
  for (size_t index = 0; index < lines.size(); ++index) {
    if (lines[index] == layer) return index + row;
  }
  ADD_FAILURE() << "no " << layer << " layer";
  return 0;
}

// Byte offset of the code point at `column` (from 1) in a UTF-8 line.
size_t ColumnOffset(const std::string& line, int column) {
  size_t offset = 0;
  for (int passed = 1; passed < column; ++passed) {
    ++offset;
    // Continuation bytes have the form 10xxxxxx and belong to the code point before them. In "█A"
    // the block takes three bytes, so column 2 starts at offset 3.
    while (offset < line.size() && (static_cast<unsigned char>(line[offset]) & 0xC0) == 0x80) {
      ++offset;
    }
  }
  return offset;
}

// Edits are applied one after another to the same lines, and positions are looked up afresh each
// time, since an earlier edit can change a line's length in bytes or the number of lines.
void Apply(const Edit& edit, std::vector<std::string>& lines) {
  // Handled before the row lookup, because a legend edit keeps a line prefix in the layer field,
  // which is no layer heading.
  if (edit.kind == Edit::Kind::kLegend) {
    for (std::string& line : lines) {
      if (line.rfind(edit.layer, 0) == 0) line = edit.text;
    }
    return;
  }
  const size_t index = LayerLine(lines, edit.layer, edit.row);
  std::string& line = lines[index];
  switch (edit.kind) {
    case Edit::Kind::kCell: {
      const size_t start = ColumnOffset(line, edit.column);
      // The cell ends where the next column begins, so a three-byte character can give way to a
      // one-byte one without leaving stray bytes.
      const size_t end = ColumnOffset(line, edit.column + 1);
      line.replace(start, end - start, edit.text);
      break;
    }
    case Edit::Kind::kRow:
      line = edit.text;
      break;
    case Edit::Kind::kRemoveRow:
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
      break;
    case Edit::Kind::kLegend:
      break;
  }
}

Edit Character(int row, int column, std::string text) {
  return {Edit::Kind::kCell, "characters", row, column, std::move(text)};
}
// Takes a legend letter, not an attribute value: "g" stands for 07h in the source as it is.
Edit Attribute(int row, int column, std::string letter) {
  return {Edit::Kind::kCell, "attributes", row, column, std::move(letter)};
}

// The stream is closed on return, so the text is fully written before the tool opens it.
std::string WriteSource(const TemporaryFolder& folder, const std::vector<std::string>& lines) {
  const std::string path = folder / "logo.txt";
  std::ofstream output(path, std::ios::binary);
  for (const std::string& line : lines) output << line << '\n';
  return path;
}

TEST(LogoToolTest, AcceptsTheLogoSourceAndWritesTheBlocks) {
  const TemporaryFolder folder;
  const std::string output = folder / "default_intro_blocks.cpp";
  const ToolRun run = RunTool(LOGO_SOURCE_PATH, output);
  ASSERT_EQ(run.exit_code, 0) << run.output;
  std::ifstream generated(output);
  std::stringstream text;
  text << generated.rdbuf();
  // The match includes the line break and the indent, so a change in the generated layout fails
  // here as well as a change in the size or the first bytes.
  EXPECT_NE(text.str().find("const uint8_t kDefaultIntroBlocks[4392] = {\n    0x50, 0x00, 0x19, "
                            "0x00, 0xA0, 0x0F, 0x00, 0x00,"),
            std::string::npos);
}

struct BrokenSource {
  const char* name;
  std::vector<Edit> edits;
  std::vector<std::string> messages;  // each must appear in the tool's output
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in place of a dump
// of the object's bytes.
void PrintTo(const BrokenSource& broken, std::ostream* stream) {
  *stream << broken.name;
}

class BrokenLogoSourceTest : public testing::TestWithParam<BrokenSource> {};

TEST_P(BrokenLogoSourceTest, WithTheRuleAndTheCell) {
  const BrokenSource& broken = GetParam();
  std::vector<std::string> lines = SourceLines();
  ASSERT_FALSE(lines.empty()) << LOGO_SOURCE_PATH;
  for (const Edit& edit : broken.edits) Apply(edit, lines);
  const TemporaryFolder folder;
  const std::string source = WriteSource(folder, lines);
  const ToolRun run = RunTool(source, folder / "logo_image.cpp");
  // Exactly 1 is required, so a crash or another failure code does not count as a rule being
  // reported.
  EXPECT_EQ(run.exit_code, 1);
  for (const std::string& message : broken.messages) {
    EXPECT_NE(run.output.find(message), std::string::npos) << "missing \"" << message << "\" in:\n"
                                                           << run.output;
  }
}

// Some edits break two rules, and both messages are listed: one more cell of 7Ch makes 11 where 10
// are required, and rewriting the legend entry of "g" moves all 95 of its cells away from 07h,
// leaving 0.
const BrokenSource kBrokenSources[] = {
    {"BlockBelowTheLogo",
     {Character(15, 10, "█")},
     {"row 15, column 10: rows 14-18 and 22-25 hold only spaces, found '█' (DBh)"}},
    {"FrameLineInTheLogoRows",
     {Character(5, 1, "═")},
     {"row 5, column 1: rows 1-13 hold only blocks, half blocks, shades, small squares and "
      "spaces, found '═' (CDh)"}},
    {"FrameRowWiderThanItsColumns",
     {Character(19, 2, "═")},
     {"row 19, column 2: the frame's row 19 spans columns 4-77 only"}},
    {"FrameRowEndingEarly",
     {Character(21, 77, " ")},
     {"row 21, column 77: the frame's row 21 starts in column 4 and ends in column 77"}},
    {"TextInTheScrollerWindow",
     {Character(20, 40, "-")},
     {"row 20, column 40: row 20 leaves columns 7-74 blank for the scroller, found '-' (2Dh)"}},
    {"GapInTheFrameOnTheScrollerRow",
     {Character(20, 3, " ")},
     {"row 20, column 3: row 20 holds the frame in columns 1-6 and 75-80, found a space"}},
    {"FrameInAnotherColour",
     {Attribute(19, 1, "g")},
     {"row 19, column 1: rows 19-21 take only attributes 04h and 0Ch, found 07h"}},
    {"BackgroundOutsideTheArtwork",
     {Attribute(14, 1, "H")},
     {"row 14, column 1: attribute 7Ch has a background; backgrounds other than black lie in "
      "rows 2-9, columns 4-75",
      "attribute 7Ch on 11 cells, 10 required"}},
    {"WhiteOnABlock",
     {Character(13, 1, "█"), Attribute(13, 1, ".")},
     {"row 13, column 1: attribute 0Fh is for spaces only, found '█' (DBh)"}},
    {"BlinkingAttribute",
     {{Edit::Kind::kLegend, "g ", 0, 0, "g 87 light grey, blinking"}},
     {"attribute 87h has the blink bit set", "attribute 07h on 0 cells, 95 required"}},
    {"AnEighthAttribute",
     {{Edit::Kind::kLegend, "g ", 0, 0, "g 0E yellow on black"}},
     {"attribute 0Eh on 95 cells is not one of 04h 07h 08h 0Ch 0Fh 4Ch 7Ch"}},
    {"RowEmptiedByAnEditor",
     {{Edit::Kind::kRow, "characters", 16, 0, ""}},
     {"characters row 16 does not end with '|'", "characters row 16 has 0 cells, 80 required"}},
    {"RowMissing",
     {{Edit::Kind::kRemoveRow, "attributes", 25, 0, ""}},
     {"the attributes layer has 24 rows, 25 required"}},
    {"CharacterOutsideTheCodePage",
     {Character(16, 5, "€")},
     {"row 16, column 5: '€' is not a character of code page 437"}},
    {"LetterOutsideTheLegend",
     {Attribute(16, 5, "Z")},
     {"row 16, column 5: attribute letter 'Z' is not in the legend"}},
    {"BrokenUtf8", {Character(16, 5, "\xFF")}, {"not valid UTF-8"}},
};

INSTANTIATE_TEST_SUITE_P(BrokenSources, BrokenLogoSourceTest, testing::ValuesIn(kBrokenSources),
                         [](const testing::TestParamInfo<BrokenSource>& info) {
                           // The name becomes part of the test's name, so it must be unique and
                           // hold only letters, digits and underscores.
                           return std::string(info.param.name);
                         });

}  // namespace
