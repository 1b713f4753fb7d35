// ANSI art: code page 437 text drawn by the escapes of DOS's ANSI.SYS and those art editors
// write (aixterm's bright colours, iCE colours, PabloDraw's 24-bit colours).
#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "own_intro/art_file.h"
#include "own_intro/cp437_text.h"
#include "own_intro/errors.h"
#include "own_intro/text_canvas.h"
#include "own_intro/text_colours.h"

namespace own_intro {

namespace {

constexpr uint8_t kEscape = 0x1B;
constexpr uint8_t kDefaultForeground = 7;
// The escapes' colour numbers, black red green yellow blue magenta cyan white, as VGA colours.
constexpr std::array<uint8_t, 8> kAnsiToVga = {0, 4, 2, 6, 1, 5, 3, 7};

// One control sequence, ESC [ then its parameter bytes, intermediate bytes and final byte.
struct Sequence {
  size_t offset = 0;  // where ESC is in the file
  std::string text;   // the whole escape, for messages
  char marker = 0;    // a private marker before the numbers: '?' or '=', else 0
  std::vector<int> parameters;
  bool understood_parameters = true;  // only digits and semicolons after the marker
  std::string intermediates;
  uint8_t final_byte = 0;
};

// An escape as it is shown in messages: ESC, then its bytes as text, a space or a control
// byte in hex between spaces.
std::string EscapeText(std::span<const uint8_t> bytes) {
  std::string text = "ESC";
  bool after_hex = false;
  for (size_t at = 1; at < bytes.size(); ++at) {
    const uint8_t byte = bytes[at];
    if (byte > 0x20 && byte < 0x7F) {
      text += std::string(after_hex ? " " : "") + static_cast<char>(byte);
      after_hex = false;
    } else {
      text += " " + Hex(byte);
      after_hex = true;
    }
  }
  return text;
}

// The escape's name in the one warning for the escapes that only concern a terminal.
enum class TerminalOnly { kCursorVisibility, kMouse, kAutoWrap, kScreenMode, kConceal };
constexpr std::array<const char*, 5> kTerminalOnlyNames = {
    "cursor visibility", "mouse reporting", "auto-wrap", "ANSI.SYS screen modes", "conceal"};

class AnsiDrawing {
 public:
  AnsiDrawing(int columns, const std::string& path) : canvas_(columns, path), path_(path) {}

  void Character(uint8_t character) {
    canvas_.Put({character, Attribute()});
    ice_when_last_drawn_ = ice_colours_;
  }
  void CarriageReturn() { canvas_.CarriageReturn(); }
  // Art viewers start a new line at a line feed, with or without a carriage return, so that
  // a file saved with Unix line ends draws as it was drawn.
  void LineFeed() { canvas_.NewLine(); }

  void Escape(const Sequence& sequence) {
    if (!sequence.understood_parameters || !sequence.intermediates.empty()) Unknown(sequence);
    if (sequence.marker == '?') return PrivateMode(sequence);
    if (sequence.marker == '=') {
      // ANSI.SYS sets the screen mode and line wrapping by ESC[=Nh and ESC[=Nl; the art is
      // always shown in 80x25 colour text and wraps at its right edge.
      if (sequence.final_byte != 'h' && sequence.final_byte != 'l') Unknown(sequence);
      return Ignore(TerminalOnly::kScreenMode);
    }
    const std::vector<int>& parameters = sequence.parameters;
    const auto parameter = [&](size_t index, int fallback) {
      return index < parameters.size() && parameters[index] > 0 ? parameters[index] : fallback;
    };
    const int row = canvas_.Row(), column = canvas_.Column();
    switch (sequence.final_byte) {
      case 'm':
        return SelectGraphicRendition(sequence);
      case 't':
        return TrueColour(sequence);
      case 'A':
        return canvas_.MoveTo(row - parameter(0, 1), column);
      case 'B':
        return canvas_.MoveTo(row + parameter(0, 1), column);
      case 'C':
        return canvas_.MoveTo(row, column + parameter(0, 1));
      case 'D':
        return canvas_.MoveTo(row, column - parameter(0, 1));
      case 'H':
      case 'f':
        return canvas_.MoveTo(parameter(0, 1) - 1, parameter(1, 1) - 1);
      case 's':
        saved_row_ = row, saved_column_ = column;
        return;
      case 'u':
        return canvas_.MoveTo(saved_row_, saved_column_);
      case 'J':
        if (parameter(0, 0) != 2) Unknown(sequence);
        for (int screen_row = 0; screen_row < kRows; ++screen_row) {
          canvas_.Fill(screen_row, 0, canvas_.Columns() - 1, {' ', Attribute()});
        }
        return canvas_.MoveTo(0, 0);
      case 'K': {
        const int mode = parameter(0, 0);
        if (mode > 2) Unknown(sequence);
        canvas_.Fill(row, mode == 0 ? column : 0, mode == 1 ? column : canvas_.Columns() - 1,
                     {' ', Attribute()});
        return;
      }
      default:
        Unknown(sequence);
    }
  }

  [[noreturn]] void Unknown(const Sequence& sequence) const {
    throw UsageError(path_ + ": offset " + std::to_string(sequence.offset) +
                     ": an escape the intro does not know: " + sequence.text);
  }

  void Finish(Art& art) {
    canvas_.Finish(art);
    art.ice_colours |= ice_when_last_drawn_ || bright_background_;
    std::string ignored;
    for (size_t kind = 0; kind < kTerminalOnlyNames.size(); ++kind) {
      if (!ignored_[kind]) continue;
      ignored += std::string(ignored.empty() ? "" : ", ") + kTerminalOnlyNames[kind];
    }
    if (!ignored.empty()) {
      art.warnings.push_back(path_ +
                             ": escapes that only concern a terminal are ignored: " + ignored);
    }
  }

 private:
  void Ignore(TerminalOnly kind) { ignored_[static_cast<size_t>(kind)] = true; }

  void PrivateMode(const Sequence& sequence) {
    if ((sequence.final_byte != 'h' && sequence.final_byte != 'l') || sequence.parameters.empty()) {
      Unknown(sequence);
    }
    for (const int mode : sequence.parameters) {
      if (mode == 33) {
        ice_colours_ = sequence.final_byte == 'h';
      } else if (mode == 25) {
        Ignore(TerminalOnly::kCursorVisibility);
      } else if (mode == 7) {
        Ignore(TerminalOnly::kAutoWrap);
      } else if ((mode >= 1000 && mode <= 1006) || mode == 1015) {
        Ignore(TerminalOnly::kMouse);
      } else {
        Unknown(sequence);
      }
    }
  }

  // A bright background is attribute bit 7, which shows as one only in iCE colours.
  uint8_t Attribute() const {
    uint8_t foreground = foreground_, background = background_;
    if (reverse_) std::swap(foreground, background);
    const bool bit_7 = blink_ || (background & 0x08) != 0;
    return static_cast<uint8_t>((bit_7 ? 0x80 : 0) | (background & 0x07) << 4 | (bold_ ? 0x08 : 0) |
                                foreground);
  }

  void SetBackground(uint8_t colour) {
    background_ = colour;
    if (colour & 0x08) bright_background_ = true;
  }

  void SelectGraphicRendition(const Sequence& sequence) {
    if (sequence.parameters.empty()) Reset();
    for (const int parameter : sequence.parameters) {
      if (parameter == 0) {
        Reset();
      } else if (parameter == 1 || parameter == 22) {
        bold_ = parameter == 1;
      } else if (parameter == 5 || parameter == 25) {
        blink_ = parameter == 5;
      } else if (parameter == 7 || parameter == 27) {
        reverse_ = parameter == 7;
      } else if (parameter == 8 || parameter == 28) {
        // Concealed text is drawn all the same, as art viewers draw it.
        Ignore(TerminalOnly::kConceal);
      } else if (parameter >= 30 && parameter <= 37) {
        foreground_ = kAnsiToVga[parameter - 30];
      } else if (parameter == 39) {
        foreground_ = kDefaultForeground;
      } else if (parameter >= 40 && parameter <= 47) {
        SetBackground(kAnsiToVga[parameter - 40]);
      } else if (parameter == 49) {
        background_ = 0;
      } else if (parameter >= 90 && parameter <= 97) {
        foreground_ = kAnsiToVga[parameter - 90] | 0x08;
      } else if (parameter >= 100 && parameter <= 107) {
        SetBackground(kAnsiToVga[parameter - 100] | 0x08);
      } else {
        Unknown(sequence);
      }
    }
  }

  // PabloDraw's ESC[0;R;G;Bt sets the background, ESC[1;R;G;Bt the foreground, to a colour
  // of 8 bits a component. Text mode has 16 colours, so it becomes the nearest of the VGA's.
  void TrueColour(const Sequence& sequence) {
    const std::vector<int>& parameters = sequence.parameters;
    if (parameters.size() != 4 || parameters[0] > 1 ||
        std::any_of(parameters.begin() + 1, parameters.end(), [](int c) { return c > 255; })) {
      Unknown(sequence);
    }
    const int nearest =
        NearestColour({static_cast<uint8_t>(parameters[1]), static_cast<uint8_t>(parameters[2]),
                       static_cast<uint8_t>(parameters[3])},
                      kVgaPalette);
    if (parameters[0] == 1) {
      foreground_ = static_cast<uint8_t>(nearest);
      bold_ = false;
    } else {
      SetBackground(static_cast<uint8_t>(nearest));
    }
  }

  void Reset() {
    foreground_ = kDefaultForeground;
    background_ = 0;
    bold_ = blink_ = reverse_ = false;
  }

  TextCanvas canvas_;
  std::string path_;
  int saved_row_ = 0;
  int saved_column_ = 0;
  uint8_t foreground_ = kDefaultForeground;
  uint8_t background_ = 0;
  bool bold_ = false;
  bool blink_ = false;
  bool reverse_ = false;
  // ESC[?33h and ESC[?33l switch iCE colours on and off; the art is shown in the mode that
  // was on when its last cell was drawn, so a file that switches it off at its end to leave
  // a terminal as it was still shows as it was drawn.
  bool ice_colours_ = false;
  bool ice_when_last_drawn_ = false;
  bool bright_background_ = false;
  std::array<bool, kTerminalOnlyNames.size()> ignored_{};
};

// Reads the escape that starts at `start` (ESC); returns the offset of its last byte. An
// escape of another kind than ESC [, or one the file ends in, is an error naming it whole.
size_t ReadSequence(std::span<const uint8_t> content, size_t start, AnsiDrawing& drawing) {
  Sequence sequence;
  sequence.offset = start;
  size_t next = start + 1;
  const auto unknown = [&](size_t end) {
    sequence.text = EscapeText(content.subspan(start, std::min(end, content.size()) - start));
    drawing.Unknown(sequence);
  };
  if (next >= content.size() || content[next] != '[') {
    // ESC, any intermediate bytes, then one final byte.
    while (next < content.size() && content[next] >= 0x20 && content[next] <= 0x2F) ++next;
    unknown(next + 1);
  }
  ++next;
  if (next < content.size() && (content[next] == '?' || content[next] == '=')) {
    sequence.marker = static_cast<char>(content[next++]);
  }
  bool in_number = false;
  for (; next < content.size() && content[next] >= 0x30 && content[next] <= 0x3F; ++next) {
    const uint8_t byte = content[next];
    if (byte == ';') {
      if (!in_number) sequence.parameters.push_back(0);
      in_number = false;
    } else if (byte >= '0' && byte <= '9') {
      if (!in_number) sequence.parameters.push_back(0);
      in_number = true;
      sequence.parameters.back() = std::min(9999, sequence.parameters.back() * 10 + (byte - '0'));
    } else {
      sequence.understood_parameters = false;
    }
  }
  for (; next < content.size() && content[next] >= 0x20 && content[next] <= 0x2F; ++next) {
    sequence.intermediates.push_back(static_cast<char>(content[next]));
  }
  if (next >= content.size() || content[next] < 0x40 || content[next] > 0x7E) unknown(next + 1);
  sequence.final_byte = content[next];
  sequence.text = EscapeText(content.subspan(start, next + 1 - start));
  drawing.Escape(sequence);
  return next;
}

}  // namespace

void ReadAnsi(std::span<const uint8_t> content, const std::string& path, Art& art) {
  // A character record gives the width the art is drawn at (160 columns, say); without one
  // it is a screen's.
  int columns = kColumns;
  if (art.sauce && art.sauce->data_type == kSauceDataTypeCharacter && art.sauce->file_type <= 2 &&
      art.sauce->width > 0) {
    columns = art.sauce->width;
  }
  AnsiDrawing drawing(columns, path);
  for (size_t at = 0; at < content.size(); ++at) {
    const uint8_t byte = content[at];
    if (byte == kEndOfFile) break;
    if (byte == '\r') {
      drawing.CarriageReturn();
    } else if (byte == '\n') {
      drawing.LineFeed();
    } else if (byte == kEscape) {
      at = ReadSequence(content, at, drawing);
    } else {
      drawing.Character(byte);
    }
  }
  drawing.Finish(art);
}

}  // namespace own_intro
