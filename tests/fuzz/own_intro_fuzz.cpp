// The own-intro library fed whatever a hostile user could give it: art of every format, credits and
// a message, made into the intro's blocks and a DOS program of its own. It holds that only usage
// errors escape, that every error and warning is one printable line, that the blocks read back as
// they were written, and that a remade program unpacks to the built program's code and the new
// blocks. Anything else ends the run as a finding.
//
// An input is a header of four bytes, the credits, the message and then the art: the first
// byte chooses the art's file name (and so its format) among one for each extension of the
// formats' table and one that no format has, the next two give the length of the credits, the
// fourth the length of the message. `own_intro_fuzz --kinds` prints those names in their
// order, one a line, for the seeds.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "own_intro/art_file.h"
#include "own_intro/cp437_text.h"
#include "own_intro/dos_program.h"
#include "own_intro/errors.h"
#include "own_intro/intro_data.h"

namespace {

using namespace own_intro;

constexpr size_t kHeaderSize = 4;

const std::vector<std::string>& ArtNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> made;
    for (const ArtFormat& format : ArtFormats()) {
      for (const std::string_view extension : format.extensions) {
        if (!extension.empty()) made.push_back("art." + std::string(extension));
      }
    }
    made.push_back("art.doc");
    return made;
  }();
  return names;
}

void Require(bool holds, const char* what, std::string_view detail = {}) {
  if (holds) return;
  std::fprintf(stderr, "%s: %.*s\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

// A message is one line a terminal shows as it is: valid UTF-8 with no control character.
void RequireOneLine(std::string_view message) {
  Require(!message.empty(), "an empty message");
  const std::optional<std::u32string> decoded = DecodeUtf8(message);
  Require(decoded.has_value(), "a message that is not UTF-8", message);
  for (const char32_t code_point : *decoded) {
    Require(code_point >= 0x20 && (code_point < 0x7F || code_point >= 0xA0) &&
                code_point != 0x2028 && code_point != 0x2029,
            "a message that is not one printable line", message);
  }
}

// The built program, read once; the fuzz build takes it from the native build.
const DosProgram& BuiltProgram() {
  static const DosProgram program = ReadDosProgram(FLUMOX_COM_PATH);
  return program;
}

bool SameScreen(const Screen& first, const Screen& second) {
  for (size_t cell = 0; cell < first.size(); ++cell) {
    if (first[cell].character != second[cell].character ||
        first[cell].attribute != second[cell].attribute) {
      return false;
    }
  }
  return true;
}

void RequireBlocksReadBack(const IntroData& data, const std::vector<uint8_t>& blocks) {
  const IntroData read = DecodeBlocks(blocks.data());
  Require(SameScreen(read.logo, data.logo), "the logo does not read back");
  Require(read.ice_colours == data.ice_colours, "the colour mode does not read back");
  Require(read.message == data.message, "the message does not read back", read.message);
  Require(read.credits == data.credits, "the credits do not read back");
  Require(read.message_row == data.message_row, "the message row does not read back");
  Require(read.font == data.font, "the font does not read back");
  Require(read.palette == data.palette, "the palette does not read back");
  Require(EncodeBlocks(read) == blocks, "the blocks written again differ");
}

void RequireRemadeProgramUnpacks(const std::vector<uint8_t>& blocks) {
  const DosProgram& built = BuiltProgram();
  std::vector<uint8_t> file;
  try {
    file = RemadeDosProgram(built, blocks, built.sauce);
  } catch (const UsageError& error) {
    // Blocks too large for their room are refused; that is a usage error like any other.
    RequireOneLine(error.what());
    return;
  }
  const DosProgram remade = SplitDosProgram(file, "OWN.COM");
  Require(remade.image == built.image, "the remade program's code differs");
  Require(remade.blocks == blocks, "the remade program's blocks differ");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  if (*argc == 2 && std::string_view((*argv)[1]) == "--kinds") {
    for (const std::string& name : ArtNames()) std::puts(name.c_str());
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeaderSize) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string>& art_names = ArtNames();
  const std::string& art_name = art_names[data[0] % art_names.size()];
  const size_t credits_size = std::min<size_t>(data[1] | data[2] << 8, size - kHeaderSize);
  const size_t message_size = std::min<size_t>(data[3], size - kHeaderSize - credits_size);
  const std::string_view credits = input.substr(kHeaderSize, credits_size);
  const std::string message(input.substr(kHeaderSize + credits_size, message_size));
  const std::span<const uint8_t> art(data + kHeaderSize + credits_size + message_size,
                                     size - kHeaderSize - credits_size - message_size);

  IntroData intro = DecodeBlocks(BuiltProgram().blocks.data());
  try {
    const Art read = ReadArt(art, art_name, data[0] / art_names.size() % 4);
    for (const std::string& warning : read.warnings) RequireOneLine(warning);
    intro.logo = read.screen;
    intro.ice_colours = read.ice_colours;
    intro.font = read.font;
    intro.palette = read.palette;
  } catch (const UsageError& error) {
    RequireOneLine(error.what());
  }
  try {
    intro.credits = CreditsFromText(credits, "credits.txt");
  } catch (const UsageError& error) {
    RequireOneLine(error.what());
  }
  try {
    intro.message = MessageFromText(message);
  } catch (const UsageError& error) {
    RequireOneLine(error.what());
  }
  const std::vector<uint8_t> blocks = EncodeBlocks(intro);
  RequireBlocksReadBack(intro, blocks);
  RequireRemadeProgramUnpacks(blocks);
  return 0;
}
