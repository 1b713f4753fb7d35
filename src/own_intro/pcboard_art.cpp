// PCBoard: code page 437 text coloured by @X codes, as the bulletin board's display files
// were written.
#include <algorithm>
#include <cctype>
#include <string_view>

#include "own_intro/art_file.h"
#include "own_intro/text_canvas.h"

namespace own_intro {

namespace {

constexpr uint8_t kDefaultAttribute = 0x07;

// The codes are written in upper or lower case alike.
bool StartsIgnoringCase(std::span<const uint8_t> content, size_t at, std::string_view text) {
  return content.size() - at >= text.size() &&
         std::equal(text.begin(), text.end(), content.begin() + at,
                    [](char a, uint8_t b) { return std::toupper(a) == std::toupper(b); });
}

int HexDigit(uint8_t byte) {
  if (!std::isxdigit(byte)) return -1;
  return std::isdigit(byte) ? byte - '0' : std::toupper(byte) - 'A' + 10;
}

}  // namespace

void ReadPcBoard(std::span<const uint8_t> content, const std::string& path, Art& art) {
  int columns = kColumns;
  if (art.sauce && art.sauce->data_type == kSauceDataTypeCharacter && art.sauce->width > 0) {
    columns = art.sauce->width;
  }
  TextCanvas canvas(columns, path);
  uint8_t attribute = kDefaultAttribute;
  for (size_t at = 0; at < content.size(); ++at) {
    const uint8_t byte = content[at];
    if (byte == kEndOfFile) break;
    // @X and two hex digits, background then foreground, give the attribute byte itself.
    if (StartsIgnoringCase(content, at, "@X") && content.size() - at >= 4 &&
        HexDigit(content[at + 2]) >= 0 && HexDigit(content[at + 3]) >= 0) {
      attribute = static_cast<uint8_t>(HexDigit(content[at + 2]) << 4 | HexDigit(content[at + 3]));
      at += 3;
    } else if (StartsIgnoringCase(content, at, "@CLS@")) {
      for (int row = 0; row < kRows; ++row) canvas.Fill(row, 0, columns - 1, {' ', attribute});
      canvas.MoveTo(0, 0);
      at += 4;
    } else if (StartsIgnoringCase(content, at, "@POS:")) {
      // @POS:N@ moves the cursor to column N of its row.
      size_t end = at + 5;
      int column = 0;
      while (end < content.size() && std::isdigit(content[end]) && column < 10000) {
        column = column * 10 + (content[end++] - '0');
      }
      if (end < content.size() && content[end] == '@' && end > at + 5) {
        canvas.MoveTo(canvas.Row(), column - 1);
        at = end;
      } else {
        canvas.Put({byte, attribute});
      }
    } else if (byte == '\r') {
      canvas.CarriageReturn();
    } else if (byte == '\n') {
      // Display files are drawn with or without a carriage return before each line feed.
      canvas.NewLine();
    } else {
      canvas.Put({byte, attribute});
    }
  }
  canvas.Finish(art);
}

}  // namespace own_intro
