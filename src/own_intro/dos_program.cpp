/*
 * Takes a program file apart into stub, image code, blocks and SAUCE record, and puts such parts
 * together into a file again. Splitting works from the end inwards: the record is read first
 * because with it comes the length of the packed image, which is then unpacked and searched for
 * the blocks at its tail. Remaking joins other blocks to the kept code and packs the result behind
 * the kept stub.
 */
#include "own_intro/dos_program.h"

#include "own_intro/errors.h"
#include "own_intro/packed_program.h"
#include "own_intro/read_file.h"

namespace own_intro {

namespace {

// A COM file is one segment of 64 KiB at most.
constexpr size_t kLargestProgram = 1 << 16;

}  // namespace

DosProgram SplitDosProgram(std::span<const uint8_t> file, const std::string& path) {
  size_t image_size = 0;
  const std::optional<Sauce> sauce = ReadSauce(file, image_size);
  if (!sauce) throw ProgramError(path + ": not the intro's DOS program (no SAUCE record)");
  const std::optional<PackedParts> packed = UnpackedImage(file.first(image_size));
  if (!packed) throw ProgramError(path + ": not the intro's DOS program (no packed image)");
  const std::span<const uint8_t> image = packed->image;
  // The blocks' header could in principle also occur in the code before them; only the
  // blocks parse exactly to the end of the image.
  for (size_t start = 0; start + assets::kLogoBlockSize < image.size(); ++start) {
    // The first start that parses wins, and it is also the length of the code: a match at 9000
    // makes the first 9000 bytes the code and the rest the blocks.
    if (const std::optional<size_t> length = BlocksEndingAt(image, start)) {
      const std::span<const uint8_t> code = image.first(start);
      const std::span<const uint8_t> blocks = image.subspan(start);
      return {{packed->stub.begin(), packed->stub.end()},
              {code.begin(), code.end()},
              {blocks.begin(), blocks.end()},
              *sauce};
    }
  }
  throw ProgramError(path + ": not the intro's DOS program (no blocks at the end of its image)");
}

DosProgram ReadDosProgram(const std::string& path) {
  // The bytes read last until the end of this statement, which is enough because the parts
  // returned are copies in their own vectors.
  return SplitDosProgram(ReadFileBytes(path, kLargestProgram), path);
}

std::vector<uint8_t> RemadeDosProgram(const DosProgram& program, std::span<const uint8_t> blocks,
                                      Sauce sauce) {
  if (blocks.size() > assets::kIntroBlocksCapacity) {
    throw UsageError("the art and the words take " + std::to_string(blocks.size()) +
                     " bytes, more than the " + std::to_string(assets::kIntroBlocksCapacity) +
                     " the program has room for");
  }
  std::vector<uint8_t> image = program.image;
  image.insert(image.end(), blocks.begin(), blocks.end());
  return DosProgramFile(program.stub, image, sauce);
}

std::vector<uint8_t> DosProgramFile(std::span<const uint8_t> stub, std::span<const uint8_t> image,
                                    Sauce sauce) {
  std::vector<uint8_t> file = PackedImage(stub, image);
  // The size is taken before the end-of-file byte and the record are added, so it counts the
  // packed program alone.
  sauce.file_size = static_cast<uint32_t>(file.size());
  file.push_back(kEndOfFile);
  const std::vector<uint8_t> record = SauceRecord(sauce);
  file.insert(file.end(), record.begin(), record.end());
  return file;
}

}  // namespace own_intro
