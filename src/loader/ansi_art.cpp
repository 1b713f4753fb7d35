// ANSI art: code page 437 text drawn by the escapes of DOS's ANSI.SYS that art uses.
#include <algorithm>
#include <array>
#include <cctype>
#include <span>
#include <string>
#include <vector>

#include "loader/art_file.h"
#include "loader/cp437_text.h"
#include "loader/errors.h"

namespace loader {

namespace {

constexpr uint8_t kEscape = 0x1B;
constexpr uint8_t kDefaultAttribute = 0x07;
// The escapes' colour numbers, black red green yellow blue magenta cyan white, as VGA colours.
constexpr std::array<uint8_t, 8> kAnsiToVga = {0, 4, 2, 6, 1, 5, 3, 7};

using Row = std::array<Cell, kColumns>;

// The canvas the escapes draw on: the screen's rows, and below them rows that are only
// counted, because they are cut off.
class Canvas {
 public:
  explicit Canvas(const std::string& path) : path_(path) {}

  // The wrap comes as soon as column 79 is filled, so a CR LF after an 80th character moves down
  // one row more.
  void Put(uint8_t character) {
    At(row_)[column_] = {character, Attribute()};
    if (++column_ == kColumns) {
      column_ = 0;
      Down(1);
    }
  }
  void CarriageReturn() { column_ = 0; }
  // Keeps the column, so text after a bare line feed goes on below the last character.
  void LineFeed() { Down(1); }

  // Carries out one escape, given its parameters and final byte; `offset` is where it began
  // in the file, for messages.
  void Escape(const std::vector<int>& parameters, bool private_mode, uint8_t final_byte,
              size_t offset) {
    // A number left out and a 0 both give the fallback: ESC[H and ESC[0;0H go to the top left, and
    // ESC[C moves one column.
    const auto parameter = [&](size_t index, int fallback) {
      return index < parameters.size() && parameters[index] > 0 ? parameters[index] : fallback;
    };
    if (private_mode) {
      // Wrapping at column 80 is how the canvas always works.
      if (final_byte == 'h' && parameters.size() == 1 && parameters[0] == 7) return;
      Unknown(offset);
    }
    switch (final_byte) {
      case 'm':
        SelectGraphicRendition(parameters, offset);
        return;
      case 'A':
        row_ = std::max(0, row_ - parameter(0, 1));
        return;
      case 'B':
        Down(parameter(0, 1));
        return;
      case 'C':
        column_ = std::min(kColumns - 1, column_ + parameter(0, 1));
        return;
      case 'D':
        column_ = std::max(0, column_ - parameter(0, 1));
        return;
      case 'H':
      case 'f':
        // The file counts from 1 and the canvas from 0: ESC[5;100H gives row 4, column 79. The row
        // is not clamped to the screen, as At() takes care of rows below it.
        row_ = parameter(0, 1) - 1;
        column_ = std::min(kColumns, parameter(1, 1)) - 1;
        return;
      case 's':
        // Only the position is saved, not the colours; a restore without an earlier save goes to
        // the top left.
        saved_row_ = row_, saved_column_ = column_;
        return;
      case 'u':
        row_ = saved_row_, column_ = saved_column_;
        return;
      case 'J':
        // Unknown() throws, so other forms of J never reach the clearing. Cleared cells take the
        // current attribute: after a plain ESC[44m they are blanks of attribute 17h.
        if (parameter(0, 0) != 2) Unknown(offset);
        for (int row = 0; row < kRows; ++row) At(row).fill({' ', Attribute()});
        row_ = column_ = 0;
        return;
      case 'K': {
        const int mode = parameter(0, 0);
        if (mode > 2) Unknown(offset);
        // Mode 0 blanks from the cursor to the row's end, 1 from the row's start through the
        // cursor, 2 the whole row. The cursor stays where it is.
        const int first = mode == 0 ? column_ : 0;
        const int last = mode == 1 ? column_ : kColumns - 1;
        for (int column = first; column <= last; ++column) At(row_)[column] = {' ', Attribute()};
        return;
      }
      default:
        Unknown(offset);
    }
  }

  // Gives up on the whole file. The message quotes the text last stored by SetEscapeText(), so
  // that has to be set before any call that may end here.
  [[noreturn]] void Unknown(size_t offset) const {
    throw UsageError(path_ + ": offset " + std::to_string(offset) +
                     ": an escape the intro does not know: " + escape_text_);
  }
  void SetEscapeText(std::string text) { escape_text_ = std::move(text); }

  Screen Finish(std::vector<std::string>& warnings) const {
    Screen screen;
    for (int row = 0; row < kRows; ++row) {
      std::copy(rows_[row].begin(), rows_[row].end(), screen.begin() + row * kColumns);
    }
    // Only rows reached through At() count, so line feeds after the last drawn row cause no
    // warning.
    if (rows_drawn_ > kRows) {
      warnings.push_back(path_ + ": " + std::to_string(rows_drawn_) + " rows; the rows past " +
                         std::to_string(kRows) + " are cut");
    }
    return screen;
  }

 private:
  // Every write to a row goes through here. Rows below the screen share one scratch row, so
  // callers need no check against kRows; they must only keep the row from going negative, as the
  // upward moves do.
  Row& At(int row) {
    rows_drawn_ = std::max(rows_drawn_, row + 1);
    return row < kRows ? rows_[row] : cut_row_;
  }

  // Rows past the screen are only counted, up to a bound no art reaches.
  void Down(int rows) { row_ = std::min(row_ + rows, 1 << 20); }

  // The swap comes before bold is added, so bold brightens whichever colour ends up in front.
  // ESC[1;31;44m gives 10h | 08h | 04h = 1Ch; with reverse on it is 40h | 08h | 01h = 49h.
  uint8_t Attribute() const {
    uint8_t foreground = foreground_, background = background_;
    if (reverse_) std::swap(foreground, background);
    return static_cast<uint8_t>((blink_ ? 0x80 : 0) | background << 4 | (bold_ ? 0x08 : 0) |
                                foreground);
  }

  void SelectGraphicRendition(const std::vector<int>& parameters, size_t offset) {
    // ESC[m means the same as ESC[0m. Parameters then act from left to right, so a 0 undoes those
    // before it but not those after it.
    if (parameters.empty()) Reset();
    for (const int parameter : parameters) {
      if (parameter == 0) {
        Reset();
      } else if (parameter == 1 || parameter == 22) {
        bold_ = parameter == 1;
      } else if (parameter == 5 || parameter == 25) {
        blink_ = parameter == 5;
      } else if (parameter == 7 || parameter == 27) {
        reverse_ = parameter == 7;
      } else if (parameter >= 30 && parameter <= 37) {
        foreground_ = kAnsiToVga[parameter - 30];
      } else if (parameter == 39) {
        foreground_ = kDefaultAttribute & 0x07;
      } else if (parameter >= 40 && parameter <= 47) {
        background_ = kAnsiToVga[parameter - 40];
      } else if (parameter == 49) {
        background_ = 0;
      } else {
        Unknown(offset);
      }
    }
  }

  void Reset() {
    foreground_ = kDefaultAttribute & 0x07;
    background_ = 0;
    bold_ = blink_ = reverse_ = false;
  }

  std::string path_;
  std::string escape_text_;
  std::array<Row, kRows> rows_{};
  Row cut_row_{};
  // One more than the lowest row index reached; clearing the screen does not lower it.
  int rows_drawn_ = 0;
  int row_ = 0;
  int column_ = 0;
  int saved_row_ = 0;
  int saved_column_ = 0;
  uint8_t foreground_ = kDefaultAttribute & 0x07;
  uint8_t background_ = 0;
  bool bold_ = false;
  bool blink_ = false;
  bool reverse_ = false;
};

// An escape as it is shown in messages: ESC, then its bytes as text.
std::string EscapeText(std::span<const uint8_t> bytes) {
  // The escape byte is written as a word, so the loop starts at the second byte.
  std::string text = "ESC";
  for (size_t at = 1; at < bytes.size(); ++at) {
    const uint8_t byte = bytes[at];
    text += byte >= 0x20 && byte < 0x7F ? std::string(1, static_cast<char>(byte)) : " " + Hex(byte);
  }
  return text;
}

}  // namespace

// Bytes other than CR, LF, ESC and kEndOfFile are drawn as characters, tabs included. A malformed
// or unsupported escape throws instead of being skipped.
Screen ReadAnsi(std::span<const uint8_t> content, const std::string& path,
                std::vector<std::string>& warnings) {
  Canvas canvas(path);
  for (size_t at = 0; at < content.size(); ++at) {
    const uint8_t byte = content[at];
    if (byte == kEndOfFile) break;
    if (byte == '\r') {
      canvas.CarriageReturn();
    } else if (byte == '\n') {
      canvas.LineFeed();
    } else if (byte != kEscape) {
      canvas.Put(byte);
    } else {
      // ESC [ then an optional '?', numbers between semicolons, and one final letter.
      const size_t start = at;
      std::vector<int> parameters;
      bool private_mode = false;
      size_t next = at + 1;
      // `end` is one past the offending byte, clamped because the file may stop inside the escape.
      // This always throws, so code after a call may rely on content[next] being there.
      const auto fail = [&](size_t end) {
        end = std::min(end, content.size());
        canvas.SetEscapeText(EscapeText(content.subspan(start, end - start)));
        canvas.Unknown(start);
      };
      if (next >= content.size() || content[next] != '[') fail(next + 1);
      ++next;
      if (next < content.size() && content[next] == '?') private_mode = true, ++next;
      bool in_number = false;
      while (next < content.size() &&
             ((content[next] >= '0' && content[next] <= '9') || content[next] == ';')) {
        // A semicolon with no digits before it stores an empty parameter as 0: ";5" becomes {0,
        // 5}, while "5;" is just {5}.
        if (content[next] == ';') {
          if (!in_number) parameters.push_back(0);
          in_number = false;
        } else {
          if (!in_number) parameters.push_back(0);
          in_number = true;
          // The cap keeps a long run of digits from overflowing int.
          parameters.back() = std::min(9999, parameters.back() * 10 + (content[next] - '0'));
        }
        ++next;
      }
      if (next >= content.size() || !std::isalpha(content[next])) fail(next + 1);
      canvas.SetEscapeText(EscapeText(content.subspan(start, next + 1 - start)));
      canvas.Escape(parameters, private_mode, content[next], start);
      // The loop's own increment then steps past the final letter.
      at = next;
    }
  }
  return canvas.Finish(warnings);
}

}  // namespace loader
