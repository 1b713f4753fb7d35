// Test fixture: makes a DOS program of one's own as a user would, then runs it in DOSBox.
// The art is drawn in an ANSI file written here with the escapes art uses and a SAUCE record,
// then saved as an XBin with a font and colours of its own (the VGA's glyphs mirrored, the
// VGA's colours with red, green and blue turned round, on white paper); the credits are a file of
// four lines of their own lengths; the message is given on the command line and runs on row 12, in
// the art's empty middle.
//
//   own_program FOLDER FLUMOX96 DOSBOX-SESSION CYCLES DOSBOX-SCRIPT CHARSET.COM BREAKKEY.COM
//
// FOLDER gets OWN.COM and, from dosbox_session, the DOSBox run (FOLDER/run).
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "helpers/child_process.h"
#include "own_intro/art_file.h"
#include "own_intro/sauce.h"
#include "platform/emulated/vga/font.h"

namespace {

// Rows of block letters and shades in colours on black, where the bars show through, a band
// on a blue background, and words on each of the bright backgrounds, which the SAUCE record's
// iCE flag gives the blink bit; the scroller's row left blank.
std::string AnsiArt() {
  const std::string esc = "\x1B[";
  std::string art = esc + "2J" + esc + "1;33m";
  for (int row = 1; row <= 6; ++row) {
    art += esc + std::to_string(row + 1) + ";" + std::to_string(row * 3) + "H";
    art += esc + (row % 2 ? "1;3" : "0;3") + std::to_string(row) + "m";
    art += std::string(20, static_cast<char>(0xDB)) + "\xB0\xB1\xB2" + " OUR OWN LOADER ";
  }
  art += esc + "s" + esc + "10;1H" + esc + "0;37;44m" + esc + "K" + esc + "10;30HNEW ART" + esc +
         "u" + esc + "2B" + esc + "5D" + esc + "0;1;35m*" + esc + "m\r\n";
  art += esc + "15;1H" + std::string(79, static_cast<char>(0xC4)) + "\r\n";
  art += esc + "17;4H";
  for (int background = 0; background < 8; ++background) {
    art += esc + "0;5;" + (background % 2 ? "1;" : "") + "3" + std::to_string(7 - background) +
           ";4" + std::to_string(background) + "m  iCE  ";
  }
  art += esc + "0m\r\n";
  return art;
}

// The standard text colours, each with its red, green and blue turned round, on white paper:
// colour 0 is white, so the bars cross the paper where the art's black was.
own_intro::Palette TurnedColours() {
  own_intro::Palette palette;
  for (int colour = 0; colour < 16; ++colour) {
    const int bright = colour & 8 ? 21 : 0;
    const int red = (colour & 4 ? 42 : 0) + bright;
    const int green = colour == 6 ? 21 : (colour & 2 ? 42 : 0) + bright;
    const int blue = (colour & 1 ? 42 : 0) + bright;
    palette[colour * 3] = static_cast<uint8_t>(green);
    palette[colour * 3 + 1] = static_cast<uint8_t>(blue);
    palette[colour * 3 + 2] = static_cast<uint8_t>(red);
  }
  palette[0] = palette[1] = palette[2] = 63;
  return palette;
}

// An XBin of the ANSI art's 80x25 cells with the VGA's glyphs mirrored and turned colours,
// drawn for iCE colours as the ANSI's SAUCE record says.
std::string XBinOf(const std::string& ansi_path) {
  const own_intro::Art art = own_intro::ReadArtFile(ansi_path);
  std::string xbin = {'X', 'B', 'I', 'N', 0x1A, 80, 0, 25, 0, 16};
  constexpr uint8_t kPalette = 0x01, kFont = 0x02, kNonBlink = 0x08;
  xbin += static_cast<char>(kPalette | kFont | (art.ice_colours ? kNonBlink : 0));
  const own_intro::Palette palette = TurnedColours();
  xbin.append(palette.begin(), palette.end());
  for (int character = 0; character < 256; ++character) {
    for (int line = 0; line < 16; ++line) {
      uint8_t row = platform::emulated::kFont8x16[character][line];
      uint8_t mirrored = 0;
      for (int dot = 0; dot < 8; ++dot) mirrored |= ((row >> dot) & 1) << (7 - dot);
      xbin += static_cast<char>(mirrored);
    }
  }
  for (const own_intro::Cell& cell : art.screen) {
    xbin += static_cast<char>(cell.character);
    xbin += static_cast<char>(cell.attribute);
  }
  return xbin;
}

bool Write(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 8) {
    std::fprintf(stderr,
                 "usage: own_program FOLDER FLUMOX96 DOSBOX-SESSION CYCLES DOSBOX-SCRIPT "
                 "CHARSET.COM BREAKKEY.COM\n");
    return 2;
  }
  const std::string folder = argv[1];
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  own_intro::Sauce sauce;
  sauce.title = "Our own screen";
  sauce.author = "The tests";
  sauce.group = "flumox96";
  sauce.flags = own_intro::kSauceIceColours;
  const std::vector<uint8_t> record = own_intro::SauceRecord(sauce);
  const std::string art = folder + "/own.ans";
  const std::string credits = folder + "/credits.txt";
  if (!Write(art, AnsiArt() + "\x1A" + std::string(record.begin(), record.end())) ||
      !Write(credits, "A loader of our own\nMade with flumox96 --make-com\n\nGreetings\n")) {
    std::fprintf(stderr, "own_program: cannot write the fixtures in %s\n", folder.c_str());
    return 1;
  }
  const std::string xbin = folder + "/own.xb";
  if (!Write(xbin, XBinOf(art) + "\x1A" + std::string(record.begin(), record.end()))) {
    std::fprintf(stderr, "own_program: cannot write %s\n", xbin.c_str());
    return 1;
  }
  const testing_support::Finished made = testing_support::RunToEnd(
      {argv[2], "--make-com", folder + "/OWN.COM", "--art", xbin, "--message",
       "Words of our own, in a font of our own, scrolling over art of our own...", "--credits",
       credits, "--message-row", "12"});
  if (made.exit_code != 0) {
    std::fprintf(stderr, "own_program: flumox96 --make-com failed: %s", made.error.c_str());
    return 1;
  }
  execl(argv[3], argv[3], "normal", (folder + "/run").c_str(), argv[4], argv[5],
        (folder + "/OWN.COM").c_str(), argv[6], argv[7], static_cast<char*>(nullptr));
  std::perror("own_program: cannot run the DOSBox session");
  return 1;
}
