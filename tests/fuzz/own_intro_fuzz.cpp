// The own-intro library fed whatever a hostile user could give it: art of every format, credits,
// a message, a message row and a SAUCE field, made into the intro's blocks and a DOS program of
// its own, both by the library's parts one by one and through the studio's entry
// (src/web/own_intro_run.cpp, built natively here), which reads them from files as the page's
// file system holds them and makes them with MakeOwnIntro. It holds that only usage errors
// escape, that every error and warning is one printable line, that the blocks read back as
// they were written, that a remade program unpacks to the built program's code and the new
// blocks, and that the studio's entry makes the same blocks, or refuses the same input with the
// same message, as the parts do. Anything else ends the run as a finding. (The studio's GIF
// of what it made is not recorded here: a run of the intro under the sanitizers takes seconds,
// and the studio's tests check that GIF against the player's.)
//
// An input is a header of seven bytes, then the credits, the message, the SAUCE field's text
// and the art:
//   0     the art's file name (and so its format), and the row of the art shown (0-3): a
//         name for each extension of the formats' table and one that no format has, which
//         `own_intro_fuzz --kinds` prints in their order, one a line, for the seeds
//   1, 2  the length of the credits
//   3     the length of the message
//   4     the length of the SAUCE text (bits 0-5) and its field: title, author, group or none
//   5     the message row (bits 0-4, 0 for none); bit 5: no message, bit 6: no credits
//   6     the art's width in cells, for a BIN (0 for none)
// The files go into the folder FLUMOX_FUZZ_FOLDER names (tests/fuzz/run makes one for the
// run), else the working folder.
#include <unicode/uchar.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "own_intro/art_file.h"
#include "own_intro/cp437_text.h"
#include "own_intro/dos_program.h"
#include "own_intro/errors.h"
#include "own_intro/intro_data.h"
#include "own_intro/own_intro.h"
#include "web/own_intro_run.h"

namespace {

using namespace own_intro;

constexpr size_t kHeaderSize = 7;

const std::vector<std::string>& ArtNames() {
  static const std::vector<std::string> kNames = [] {
    std::vector<std::string> made;
    for (const ArtFormat& format : ArtFormats()) {
      for (const std::string_view extension : format.extensions) {
        if (!extension.empty()) made.push_back("art." + std::string(extension));
      }
    }
    made.push_back("art.doc");
    return made;
  }();
  return kNames;
}

void Require(bool holds, const char* what, std::string_view detail = {}) {
  if (holds) return;
  std::fprintf(stderr, "%s: %.*s\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

// A message is one line a terminal shows as it is: valid UTF-8 with no control character, no
// line or paragraph separator and no invisible format character (Unicode's categories, from
// ICU).
void RequireOneLine(std::string_view message) {
  Require(!message.empty(), "an empty message");
  const std::optional<std::u32string> decoded = DecodeUtf8(message);
  Require(decoded.has_value(), "a message that is not UTF-8", message);
  for (const char32_t code_point : *decoded) {
    const int8_t category = u_charType(static_cast<UChar32>(code_point));
    Require(category != U_CONTROL_CHAR && category != U_FORMAT_CHAR &&
                category != U_LINE_SEPARATOR && category != U_PARAGRAPH_SEPARATOR,
            "a message that is not one printable line", message);
  }
}

// The built program, read once; the fuzz build takes it from the native build.
const DosProgram& BuiltProgram() {
  static const DosProgram kProgram = ReadDosProgram(FLUMOX_COM_PATH);
  return kProgram;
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

void RequireProgramUnpacks(const std::vector<uint8_t>& file, const std::vector<uint8_t>& blocks) {
  const DosProgram remade = SplitDosProgram(file, "OWN.COM");
  Require(remade.image == BuiltProgram().image, "the remade program's code differs");
  Require(remade.blocks == blocks, "the remade program's blocks differ");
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
  RequireProgramUnpacks(file, blocks);
}

// What one input gives, cut from the fuzzer's bytes.
struct Given {
  std::string art_name;
  int art_row;
  std::optional<std::string> message;
  std::optional<std::string> credits;
  std::optional<std::string> sauce_text;
  int sauce_field;  // 0 title, 1 author, 2 group
  int message_row;  // 0 for none
  int art_width;    // 0 for none
  std::span<const uint8_t> art;
};

Given Cut(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t at = kHeaderSize;
  const auto take = [&](size_t wanted) {
    const std::string_view part = input.substr(at, std::min(wanted, size - at));
    at += part.size();
    return std::string(part);
  };
  Given given{};
  const std::vector<std::string>& art_names = ArtNames();
  given.art_name = art_names[data[0] % art_names.size()];
  given.art_row = static_cast<int>(data[0] / art_names.size() % 4);
  // The studio's entry takes its texts as C strings, which end at a NUL, as the page passes
  // them; the files are read whole.
  const auto text = [&take](size_t wanted) {
    const std::string taken = take(wanted);
    return taken.substr(0, taken.find('\0'));
  };
  const std::string credits = take(data[1] | data[2] << 8);
  const std::string message = text(data[3]);
  const std::string sauce_text = text(data[4] & 0x3F);
  given.sauce_field = data[4] >> 6;
  given.message_row = data[5] & 0x1F;
  given.art_width = data[6];
  if ((data[5] & 0x20) == 0) given.message = message;
  if ((data[5] & 0x40) == 0) given.credits = credits;
  if (given.sauce_field < 3) given.sauce_text = sauce_text;
  given.art = {data + at, size - at};
  return given;
}

// The folder the studio's files go into, as the page's file system holds them.
std::string Folder() {
  const char* folder = std::getenv("FLUMOX_FUZZ_FOLDER");
  return folder != nullptr ? std::string(folder) + "/" : std::string();
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  Require(file.good(), "cannot write the input file", path);
}

// The intro the library's parts make of what is given, each part as MakeOwnIntro takes it, or
// the first refusal in MakeOwnIntro's order: the art, the message, the credits.
struct ByParts {
  IntroData intro;
  std::optional<std::string> refusal;
};

ByParts MakeByParts(const Given& given, const std::string& art_path,
                    const std::string& credits_path) {
  ByParts made{DecodeBlocks(BuiltProgram().blocks.data()), std::nullopt};
  const auto refused = [&](const UsageError& error) {
    RequireOneLine(error.what());
    if (!made.refusal) made.refusal = error.what();
  };
  try {
    const Art read = ReadArt(given.art, art_path, given.art_row, given.art_width);
    for (const std::string& warning : read.warnings) RequireOneLine(warning);
    made.intro.logo = read.screen;
    made.intro.ice_colours = read.ice_colours;
    made.intro.font = read.font;
    made.intro.palette = read.palette;
  } catch (const UsageError& error) {
    refused(error);
  }
  try {
    if (given.message) made.intro.message = MessageFromText(*given.message);
  } catch (const UsageError& error) {
    refused(error);
  }
  try {
    if (given.credits) made.intro.credits = CreditsFromText(*given.credits, credits_path);
  } catch (const UsageError& error) {
    refused(error);
  }
  return made;
}

// The studio's entry on the same input: it makes what the parts make, or refuses what they
// refuse with the same message; a row or a SAUCE field the parts do not look at may be
// refused too. Returns whether it made them.
bool RequireStudioMakesTheSame(const Given& given, const ByParts& parts,
                               const std::string& art_path, const std::string& credits_path) {
  const char* fields[3] = {nullptr, nullptr, nullptr};
  if (given.sauce_text) fields[given.sauce_field] = given.sauce_text->c_str();
  const int result =
      flumox_make(art_path.c_str(), given.message ? given.message->c_str() : nullptr,
                  given.credits ? credits_path.c_str() : nullptr, fields[0], fields[1], fields[2],
                  given.art_row, given.art_width, given.message_row, FLUMOX_COM_PATH);
  if (result != 0) {
    const std::string failure = flumox_failure();
    RequireOneLine(failure);
    Require(result >= 1 && result <= 1 + static_cast<int>(Input::kArtRow),
            "the studio's entry names no input", failure);
    if (parts.refusal) {
      Require(failure == *parts.refusal, "the studio's entry refuses with another message",
              failure + " / " + *parts.refusal);
    }
    return false;
  }
  Require(!parts.refusal.has_value(), "the studio's entry takes what the parts refuse",
          parts.refusal.value_or(""));
  const std::string warnings = flumox_warnings();
  for (size_t start = 0; start < warnings.size();) {
    const size_t end = warnings.find('\n', start);
    Require(end != std::string::npos, "a warning without its line end", warnings);
    RequireOneLine(std::string_view(warnings).substr(start, end - start));
    start = end + 1;
  }
  IntroData expected = parts.intro;
  if (given.message_row != 0) expected.message_row = given.message_row;
  const std::vector<uint8_t> blocks(flumox_blocks(), flumox_blocks() + flumox_blocks_size());
  Require(blocks == EncodeBlocks(expected), "the studio's blocks differ from the parts'");
  RequireProgramUnpacks({flumox_program(), flumox_program() + flumox_program_size()}, blocks);
  return true;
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
  const Given given = Cut(data, size);
  const std::string art_path = Folder() + given.art_name;
  const std::string credits_path = Folder() + "credits.txt";

  const ByParts parts = MakeByParts(given, art_path, credits_path);
  const std::vector<uint8_t> blocks = EncodeBlocks(parts.intro);
  RequireBlocksReadBack(parts.intro, blocks);

  WriteFile(art_path, {reinterpret_cast<const char*>(given.art.data()), given.art.size()});
  if (given.credits) WriteFile(credits_path, *given.credits);
  // A program the studio made of the same blocks was checked already.
  if (!RequireStudioMakesTheSame(given, parts, art_path, credits_path)) {
    RequireRemadeProgramUnpacks(blocks);
  }
  return 0;
}
