// ANSI art: code page 437 text drawn by the escapes of DOS's ANSI.SYS and those art editors
// write (aixterm's bright colours, iCE colours, PabloDraw's 24-bit colours). Every escape is
// read by the syntax of ECMA-48, so that one a terminal knows and the art does not need (a
// query, a mode, underline, a window title) is passed over whole.
#include <algorithm>
#include <array>
#include <optional>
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
constexpr uint8_t kBell = 0x07;
constexpr uint8_t kDefaultForeground = 7;
// The escapes' colour numbers, black red green yellow blue magenta cyan white, as VGA colours.
constexpr std::array<uint8_t, 8> kAnsiToVga = {0, 4, 2, 6, 1, 5, 3, 7};
// An escape is quoted in a message up to this many of its bytes; a longer one is cut with
// "...", so that a line stays readable whatever the file holds.
constexpr size_t kQuotedBytes = 40;
// A parameter past this means nothing more to a screen of art.
constexpr int kLargestParameter = 9999;

// What an escape does that the intro has no use for, each named once in one warning.
enum class Ignored {
  kCursorVisibility,
  kMouse,
  kAutoWrap,
  kScreenMode,
  kConceal,
  kQuery,
  kMode,
  kUnderline,
  kOverline,
  kItalic,
  kFaint,
  kCrossedOut,
  kFont,
  kOtherRendition,
  kScrollingRegion,
  kScrollback,
  kWindow,
  kTabStops,
  kTerminalSetting,
  kOperatingSystemCommand,
  kDeviceControl,
  kControlString,
  kCharacterSet,
  kKeypad,
};
constexpr std::array<const char*, 24> kIgnoredNames = {"cursor visibility",
                                                       "mouse reporting",
                                                       "auto-wrap",
                                                       "ANSI.SYS screen modes",
                                                       "conceal",
                                                       "queries",
                                                       "terminal modes",
                                                       "underline",
                                                       "overline",
                                                       "italic",
                                                       "faint",
                                                       "crossed-out",
                                                       "fonts by escape",
                                                       "other renditions",
                                                       "scrolling regions",
                                                       "scrollback erases",
                                                       "window operations",
                                                       "tab stops",
                                                       "terminal settings",
                                                       "operating system commands (titles)",
                                                       "device control strings",
                                                       "control strings",
                                                       "character sets",
                                                       "keypad modes"};

// One escape as ECMA-48 lays it out. A control sequence is ESC [, parameter bytes (30h-3Fh),
// intermediate bytes (20h-2Fh) and a final byte (40h-7Eh); a control string (ESC ], ESC P,
// ESC X, ESC ^, ESC _) runs to its terminator; any other is ESC, intermediate bytes and a
// final byte (30h-7Eh).
struct Escape {
  size_t offset = 0;       // where ESC is in the file
  size_t end = 0;          // the offset after its last byte
  std::string text;        // as quoted in messages
  uint8_t introducer = 0;  // the byte after ESC
  bool control_sequence = false;
  char marker = 0;  // a private marker first among the parameters: '<', '=', '>' or '?'
  // Each parameter with its sub-parameters (given by ':'); -1 where one is left empty.
  std::vector<std::vector<int>> parameters;
  bool private_parameters = false;  // a marker byte after the first
  std::string intermediates;
  uint8_t final_byte = 0;

  // The parameter's value, or `fallback` where it is left out or 0.
  int Parameter(size_t index, int fallback) const {
    return index < parameters.size() && parameters[index][0] > 0 ? parameters[index][0] : fallback;
  }
};

// An escape as it is shown in messages: ESC, then its bytes as text, a space or a control
// byte in hex between spaces; cut after its first bytes.
std::string EscapeText(std::span<const uint8_t> bytes) {
  std::string text = "ESC";
  bool after_hex = false;
  const size_t shown = std::min(bytes.size(), kQuotedBytes);
  for (size_t at = 1; at < shown; ++at) {
    const uint8_t byte = bytes[at];
    if (byte > 0x20 && byte < 0x7F) {
      text += std::string(after_hex ? " " : "") + static_cast<char>(byte);
      after_hex = false;
    } else {
      text += " " + Hex(byte);
      after_hex = true;
    }
  }
  return shown < bytes.size() ? text + "..." : text;
}

[[noreturn]] void Refuse(const std::string& path, size_t offset, const std::string& what,
                         std::span<const uint8_t> bytes) {
  throw UsageError(path + ": offset " + std::to_string(offset) + ": " + what + ": " +
                   EscapeText(bytes));
}

void ReadParameters(std::span<const uint8_t> bytes, Escape& escape) {
  size_t at = 0;
  if (!bytes.empty() && bytes[0] >= 0x3C) escape.marker = static_cast<char>(bytes[at++]);
  if (at == bytes.size()) return;
  escape.parameters.push_back({-1});
  for (; at < bytes.size(); ++at) {
    const uint8_t byte = bytes[at];
    if (byte == ';') {
      escape.parameters.push_back({-1});
    } else if (byte == ':') {
      escape.parameters.back().push_back(-1);
    } else if (byte >= '0' && byte <= '9') {
      int& value = escape.parameters.back().back();
      value = std::min(kLargestParameter, std::max(value, 0) * 10 + (byte - '0'));
    } else {
      escape.private_parameters = true;
    }
  }
}

// Reads the escape at `start` (ESC). Throws UsageError for one the file ends in or one
// broken by a byte its syntax has no place for.
Escape ReadEscape(std::span<const uint8_t> content, size_t start, const std::string& path) {
  Escape escape;
  escape.offset = start;
  size_t next = start + 1;
  const auto rest = [&] {
    return content.subspan(start, std::min(next + 1, content.size()) - start);
  };
  if (next >= content.size()) Refuse(path, start, "the file ends in an escape", rest());
  escape.introducer = content[next];
  if (escape.introducer == '[') {
    escape.control_sequence = true;
    const size_t parameters = ++next;
    while (next < content.size() && content[next] >= 0x30 && content[next] <= 0x3F) ++next;
    ReadParameters(content.subspan(parameters, next - parameters), escape);
    while (next < content.size() && content[next] >= 0x20 && content[next] <= 0x2F) {
      escape.intermediates.push_back(static_cast<char>(content[next++]));
    }
    if (next >= content.size()) Refuse(path, start, "the file ends in an escape", rest());
    if (content[next] < 0x40 || content[next] > 0x7E) {
      Refuse(path, start, "a broken escape", rest());
    }
    escape.final_byte = content[next];
  } else if (escape.introducer == ']' || escape.introducer == 'P' || escape.introducer == 'X' ||
             escape.introducer == '^' || escape.introducer == '_') {
    // A control string ends with ESC \ (the string terminator); an operating system command
    // also with BEL, as terminals end a title.
    for (++next;; ++next) {
      if (next >= content.size()) {
        next = content.size() - 1;
        Refuse(path, start, "a control string with no end (ESC \\)", rest());
      }
      if (content[next] == kBell && escape.introducer == ']') break;
      if (content[next] == kEscape) {
        if (next + 1 < content.size() && content[next + 1] == '\\') {
          ++next;
          break;
        }
        Refuse(path, start, "a control string broken by another escape", rest());
      }
    }
  } else {
    while (next < content.size() && content[next] >= 0x20 && content[next] <= 0x2F) {
      escape.intermediates.push_back(static_cast<char>(content[next++]));
    }
    if (next >= content.size()) Refuse(path, start, "the file ends in an escape", rest());
    if (content[next] < 0x30 || content[next] > 0x7E) {
      Refuse(path, start, "a broken escape", rest());
    }
    escape.final_byte = content[next];
  }
  escape.end = next + 1;
  escape.text = EscapeText(content.subspan(start, escape.end - start));
  return escape;
}

class AnsiDrawing {
 public:
  AnsiDrawing(int columns, const std::string& path) : canvas_(columns, path), path_(path) {}

  void Character(uint8_t character) {
    canvas_.Put({character, Attribute()}, Colours());
    ice_when_last_drawn_ = ice_colours_;
  }
  void CarriageReturn() { canvas_.CarriageReturn(); }
  // Art viewers start a new line at a line feed, with or without a carriage return, so that
  // a file saved with Unix line ends draws as it was drawn.
  void LineFeed() { canvas_.NewLine(); }

  void Draw(const Escape& escape) {
    if (escape.control_sequence) return ControlSequence(escape);
    switch (escape.introducer) {
      case ']':
        return Ignore(Ignored::kOperatingSystemCommand);
      case 'P':
        return Ignore(Ignored::kDeviceControl);
      case 'X':
      case '^':
      case '_':
        return Ignore(Ignored::kControlString);
      default:
        break;
    }
    if (!escape.intermediates.empty()) return Ignore(Ignored::kCharacterSet);
    const int row = canvas_.Row(), column = canvas_.Column();
    switch (escape.final_byte) {
      case '7':
        saved_row_ = row, saved_column_ = column;
        return;
      case '8':
        return canvas_.MoveTo(saved_row_, saved_column_);
      case 'D':
        return canvas_.MoveTo(row + 1, column);
      case 'E':
        return canvas_.NewLine();
      case 'M':
        return canvas_.MoveTo(row - 1, column);
      case 'H':
        return Ignore(Ignored::kTabStops);
      case '=':
      case '>':
        return Ignore(Ignored::kKeypad);
      case 'c':
        // A reset leaves the screen clear and the colours as they start.
        Reset();
        return ClearScreen();
      default:
        Unknown(escape);
    }
  }

  [[noreturn]] void Unknown(const Escape& escape) const {
    throw UsageError(path_ + ": offset " + std::to_string(escape.offset) +
                     ": an escape the intro does not know: " + escape.text);
  }

  void Finish(Art& art) {
    canvas_.Finish(art);
    art.ice_colours |= ice_when_last_drawn_ || bright_background_;
    std::string ignored;
    for (size_t kind = 0; kind < kIgnoredNames.size(); ++kind) {
      if (!ignored_[kind]) continue;
      ignored += std::string(ignored.empty() ? "" : ", ") + kIgnoredNames[kind];
    }
    if (!ignored.empty()) {
      art.warnings.push_back(path_ +
                             ": escapes that draw nothing on a VGA are ignored: " + ignored);
    }
  }

 private:
  void Ignore(Ignored kind) { ignored_[static_cast<size_t>(kind)] = true; }

  void ControlSequence(const Escape& escape) {
    if (escape.private_parameters) return Ignore(Ignored::kTerminalSetting);
    if (!escape.intermediates.empty()) {
      // ESC[0;0 D picks a font by number, as SyncTERM does; the art shows in its own.
      if (escape.intermediates == " " && escape.final_byte == 'D') return Ignore(Ignored::kFont);
      return Ignore(Ignored::kTerminalSetting);
    }
    if (escape.marker == '?') return PrivateMode(escape);
    if (escape.marker == '=') {
      // ANSI.SYS sets the screen mode and line wrapping by ESC[=Nh and ESC[=Nl; the art is
      // always shown in 80x25 colour text and wraps at its right edge.
      if (escape.final_byte == 'h' || escape.final_byte == 'l') {
        return Ignore(Ignored::kScreenMode);
      }
      return Ignore(Ignored::kTerminalSetting);
    }
    if (escape.marker != 0) return Ignore(Ignored::kTerminalSetting);
    if (escape.final_byte != 'm' && escape.final_byte != 't' &&
        std::any_of(escape.parameters.begin(), escape.parameters.end(),
                    [](const std::vector<int>& parameter) { return parameter.size() > 1; })) {
      Unknown(escape);
    }
    const int row = canvas_.Row(), column = canvas_.Column();
    const int count = escape.Parameter(0, 1);
    switch (escape.final_byte) {
      case 'm':
        return SelectGraphicRendition(escape);
      case 't':
        return TrueColour(escape);
      case 'A':
        return canvas_.MoveTo(row - count, column);
      case 'B':
      case 'e':
        return canvas_.MoveTo(row + count, column);
      case 'C':
      case 'a':
        return canvas_.MoveTo(row, column + count);
      case 'D':
        return canvas_.MoveTo(row, column - count);
      case 'E':
        return canvas_.MoveTo(row + count, 0);
      case 'F':
        return canvas_.MoveTo(row - count, 0);
      case 'G':
      case '`':
        return canvas_.MoveTo(row, count - 1);
      case 'd':
        return canvas_.MoveTo(count - 1, column);
      case 'H':
      case 'f':
        return canvas_.MoveTo(escape.Parameter(0, 1) - 1, escape.Parameter(1, 1) - 1);
      case 's':
        saved_row_ = row, saved_column_ = column;
        return;
      case 'u':
        return canvas_.MoveTo(saved_row_, saved_column_);
      case 'J':
        return EraseInScreen(escape);
      case 'K':
        return EraseInLine(escape, row, column);
      case 'X':
        return canvas_.Fill(row, column, column + count - 1, {' ', Attribute()}, Colours());
      case 'n':
      case 'c':
        return Ignore(Ignored::kQuery);
      case 'h':
      case 'l':
        return Ignore(Ignored::kMode);
      case 'r':
        return Ignore(Ignored::kScrollingRegion);
      case 'g':
        return Ignore(Ignored::kTabStops);
      default:
        Unknown(escape);
    }
  }

  void ClearScreen() {
    for (int screen_row = 0; screen_row < kRows; ++screen_row) {
      canvas_.Fill(screen_row, 0, canvas_.Columns() - 1, {' ', Attribute()}, Colours());
    }
    canvas_.MoveTo(0, 0);
  }

  // ESC[2J clears the screen and, as ANSI.SYS does, puts the cursor home; ESC[J and ESC[1J
  // clear the screen from the cursor to its end, or from its start to the cursor; ESC[3J
  // clears a terminal's lines scrolled out of sight, which a screen of art has none of.
  void EraseInScreen(const Escape& escape) {
    const int mode = escape.Parameter(0, 0);
    if (mode == 2) return ClearScreen();
    if (mode == 3) return Ignore(Ignored::kScrollback);
    if (mode > 3) Unknown(escape);
    const int row = canvas_.Row(), column = canvas_.Column(), last = canvas_.Columns() - 1;
    const Cell blank{' ', Attribute()};
    const CellColours colours = Colours();
    if (mode == 0) {
      canvas_.Fill(row, column, last, blank, colours);
      for (int below = row + 1; below < kRows; ++below)
        canvas_.Fill(below, 0, last, blank, colours);
    } else {
      for (int above = 0; above < row; ++above) canvas_.Fill(above, 0, last, blank, colours);
      canvas_.Fill(row, 0, column, blank, colours);
    }
  }

  void EraseInLine(const Escape& escape, int row, int column) {
    const int mode = escape.Parameter(0, 0);
    if (mode > 2) Unknown(escape);
    canvas_.Fill(row, mode == 0 ? column : 0, mode == 1 ? column : canvas_.Columns() - 1,
                 {' ', Attribute()}, Colours());
  }

  void PrivateMode(const Escape& escape) {
    if (escape.final_byte != 'h' && escape.final_byte != 'l') {
      return Ignore(Ignored::kTerminalSetting);
    }
    for (const std::vector<int>& parameter : escape.parameters) {
      const int mode = parameter[0];
      if (mode == 33) {
        ice_colours_ = escape.final_byte == 'h';
      } else if (mode == 25) {
        Ignore(Ignored::kCursorVisibility);
      } else if (mode == 7) {
        Ignore(Ignored::kAutoWrap);
      } else if ((mode >= 1000 && mode <= 1006) || mode == 1015) {
        Ignore(Ignored::kMouse);
      } else {
        Ignore(Ignored::kMode);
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
    background_given_.reset();
    if (colour & 0x08) bright_background_ = true;
  }

  void SetForeground(uint8_t colour) {
    foreground_ = colour;
    foreground_given_.reset();
  }

  // A colour of 24 bits: its nearest text colour in the attribute, and the colour itself
  // beside the cell, so that an own palette can show it exactly.
  void GiveForeground(const Rgb& colour) {
    SetForeground(static_cast<uint8_t>(NearestColour(colour, kVgaPalette)));
    bold_ = false;
    foreground_given_ = colour;
  }
  void GiveBackground(const Rgb& colour) {
    SetBackground(static_cast<uint8_t>(NearestColour(colour, kVgaPalette)));
    background_given_ = colour;
  }

  // The colours a cell drawn now shows, as given where a 24-bit colour is in force.
  CellColours Colours() const {
    if (!foreground_given_ && !background_given_) return {};
    CellColours colours{
        foreground_given_.value_or(VgaColour((foreground_ | (bold_ ? 0x08 : 0)) & 0x0F)),
        background_given_.value_or(VgaColour(background_ & 0x0F)), true};
    if (reverse_) std::swap(colours.foreground, colours.background);
    return colours;
  }

  // The renditions that draw nothing on a VGA, each as the kind its warning names.
  static Ignored IgnoredRendition(int parameter) {
    if (parameter == 2) return Ignored::kFaint;
    if (parameter == 3 || parameter == 23) return Ignored::kItalic;
    if (parameter == 4 || parameter == 21 || parameter == 24 || parameter == 59) {
      return Ignored::kUnderline;
    }
    if (parameter == 9 || parameter == 29) return Ignored::kCrossedOut;
    if (parameter >= 10 && parameter <= 20) return Ignored::kFont;
    if (parameter == 53 || parameter == 55) return Ignored::kOverline;
    return Ignored::kOtherRendition;
  }

  // An extended colour: 5 and one of 256 colours, or 2 and red, green and blue, either as
  // parameters of their own (38;2;R;G;B) or as sub-parameters (38:2::R:G:B). Returns the
  // parameters it took after the first.
  size_t ExtendedColour(const Escape& escape, size_t index) {
    const std::vector<std::vector<int>>& parameters = escape.parameters;
    std::vector<int> values(parameters[index].begin() + 1, parameters[index].end());
    const bool separate = values.empty();
    if (separate) {
      for (size_t next = index + 1; next < parameters.size() && values.size() < 4; ++next) {
        values.push_back(parameters[next][0]);
        if (values.size() == 2 && values[0] == 5) break;
      }
    } else if (values.size() == 5 && values[0] == 2) {
      values.erase(values.begin() + 1);  // the colour space, which is left empty
    }
    const auto in_range = [&](size_t first, int largest) {
      return std::all_of(values.begin() + static_cast<ptrdiff_t>(first), values.end(),
                         [&](int value) { return value >= 0 && value <= largest; });
    };
    Rgb colour{};
    if (values.size() == 2 && values[0] == 5 && in_range(1, 255)) {
      colour = Colour256(values[1]);
    } else if (values.size() == 4 && values[0] == 2 && in_range(1, 255)) {
      colour = {static_cast<uint8_t>(values[1]), static_cast<uint8_t>(values[2]),
                static_cast<uint8_t>(values[3])};
    } else {
      Unknown(escape);
    }
    const int number = parameters[index][0];
    if (number == 38) {
      GiveForeground(colour);
    } else if (number == 48) {
      GiveBackground(colour);
    } else {
      Ignore(Ignored::kUnderline);
    }
    return separate ? values.size() : 0;
  }

  // The 256 colours of xterm: the 16 of ANSI, a cube of 6x6x6, then 24 greys.
  static Rgb Colour256(int index) {
    if (index < 16) return VgaColour(kAnsiToVga[index & 7] | (index & 8));
    if (index >= 232) {
      const auto grey = static_cast<uint8_t>(8 + (index - 232) * 10);
      return {grey, grey, grey};
    }
    const auto level = [](int step) {
      return static_cast<uint8_t>(step == 0 ? 0 : 55 + step * 40);
    };
    const int cube = index - 16;
    return {level(cube / 36), level(cube / 6 % 6), level(cube % 6)};
  }

  void SelectGraphicRendition(const Escape& escape) {
    if (escape.parameters.empty()) Reset();
    for (size_t index = 0; index < escape.parameters.size(); ++index) {
      const int parameter = std::max(escape.parameters[index][0], 0);
      if (parameter == 38 || parameter == 48 || parameter == 58) {
        index += ExtendedColour(escape, index);
      } else if (escape.parameters[index].size() > 1) {
        // Sub-parameters say a style of one that draws nothing (ESC[4:3m, a curly
        // underline); on one that draws, they have no meaning.
        if (IgnoredRendition(parameter) != Ignored::kOtherRendition) {
          Ignore(IgnoredRendition(parameter));
        } else {
          Unknown(escape);
        }
      } else if (parameter == 0) {
        Reset();
      } else if (parameter == 1 || parameter == 22) {
        bold_ = parameter == 1;
      } else if (parameter == 5 || parameter == 6 || parameter == 25) {
        // Rapid blink is the VGA's one blink, as ANSI.SYS and art viewers show it.
        blink_ = parameter != 25;
      } else if (parameter == 7 || parameter == 27) {
        reverse_ = parameter == 7;
      } else if (parameter == 8 || parameter == 28) {
        // Concealed text is drawn all the same, as art viewers draw it.
        Ignore(Ignored::kConceal);
      } else if (parameter >= 30 && parameter <= 37) {
        SetForeground(kAnsiToVga[parameter - 30]);
      } else if (parameter == 39) {
        SetForeground(kDefaultForeground);
      } else if (parameter >= 40 && parameter <= 47) {
        SetBackground(kAnsiToVga[parameter - 40]);
      } else if (parameter == 49) {
        SetBackground(0);
      } else if (parameter >= 90 && parameter <= 97) {
        SetForeground(kAnsiToVga[parameter - 90] | 0x08);
      } else if (parameter >= 100 && parameter <= 107) {
        SetBackground(kAnsiToVga[parameter - 100] | 0x08);
      } else {
        Ignore(IgnoredRendition(parameter));
      }
    }
  }

  // PabloDraw's ESC[0;R;G;Bt sets the background, ESC[1;R;G;Bt the foreground, to a colour
  // of 8 bits a component: the nearest of the VGA's in the attribute, and the colour itself
  // for an own palette (exact_colours.h).
  // Any other ESC[...t is a terminal's window operation.
  void TrueColour(const Escape& escape) {
    const std::vector<std::vector<int>>& parameters = escape.parameters;
    if (parameters.size() != 4 || parameters[0][0] > 1 ||
        std::any_of(parameters.begin(), parameters.end(),
                    [](const std::vector<int>& c) { return c.size() > 1 || c[0] > 255; })) {
      return Ignore(Ignored::kWindow);
    }
    const auto component = [&](size_t index) {
      return static_cast<uint8_t>(std::max(parameters[index][0], 0));
    };
    const Rgb colour = {component(1), component(2), component(3)};
    if (parameters[0][0] == 1) {
      GiveForeground(colour);
    } else {
      GiveBackground(colour);
    }
  }

  void Reset() {
    SetForeground(kDefaultForeground);
    SetBackground(0);
    bold_ = blink_ = reverse_ = false;
  }

  TextCanvas canvas_;
  std::string path_;
  int saved_row_ = 0;
  int saved_column_ = 0;
  uint8_t foreground_ = kDefaultForeground;
  uint8_t background_ = 0;
  std::optional<Rgb> foreground_given_;
  std::optional<Rgb> background_given_;
  bool bold_ = false;
  bool blink_ = false;
  bool reverse_ = false;
  // ESC[?33h and ESC[?33l switch iCE colours on and off; the art is shown in the mode that
  // was on when its last cell was drawn, so a file that switches it off at its end to leave
  // a terminal as it was still shows as it was drawn.
  bool ice_colours_ = false;
  bool ice_when_last_drawn_ = false;
  bool bright_background_ = false;
  std::array<bool, kIgnoredNames.size()> ignored_{};
};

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
      const Escape escape = ReadEscape(content, at, path);
      drawing.Draw(escape);
      at = escape.end - 1;
    } else {
      drawing.Character(byte);
    }
  }
  drawing.Finish(art);
}

}  // namespace own_intro
