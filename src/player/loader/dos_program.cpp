/*
 * Takes a DOS program apart into code, blocks and SAUCE record, and puts one together again with
 * other blocks. SplitDosProgram cuts the record off first, as the search for the blocks relies on
 * their ending exactly where the image ends. RemadeDosProgram writes the image, the new blocks,
 * the end-of-file byte and the record, in that order.
 */
#include "player/loader/dos_program.h"

#include "player/errors.h"

namespace player::loader {

DosProgram SplitDosProgram(std::span<const uint8_t> file, const std::string& path) {
  size_t image_size = 0;
  const std::optional<Sauce> sauce = ReadSauce(file, image_size);
  if (!sauce) throw PlayerError(path + ": not the intro's DOS program (no SAUCE record)");
  const std::span<const uint8_t> image = file.first(image_size);
  // The blocks' header could in principle also occur in the code before them; only the
  // blocks parse exactly to the end of the image.
  for (size_t start = 0; start + assets::kLogoBlockSize < image.size(); ++start) {
    // The search goes upwards, so the lowest start that parses wins.
    if (const std::optional<size_t> length = BlocksEndingAt(image, start)) {
      return {image.first(start), image.subspan(start), *sauce};
    }
  }
  throw PlayerError(path + ": not the intro's DOS program (no blocks at the end of its image)");
}

std::vector<uint8_t> RemadeDosProgram(const DosProgram& program, std::span<const uint8_t> blocks,
                                      Sauce sauce) {
  if (blocks.size() > assets::kIntroBlocksCapacity) {
    throw UsageError("the art and the words take " + std::to_string(blocks.size()) +
                     " bytes, more than the " + std::to_string(assets::kIntroBlocksCapacity) +
                     " the program has room for");
  }
  std::vector<uint8_t> file(program.image.begin(), program.image.end());
  file.insert(file.end(), blocks.begin(), blocks.end());
  // Set before the end-of-file byte is added, so it counts the image and the blocks only: 9000 and
  // 1000 bytes give 10000.
  sauce.file_size = static_cast<uint32_t>(file.size());
  file.push_back(kEndOfFile);
  const std::vector<uint8_t> record = SauceRecord(sauce);
  file.insert(file.end(), record.begin(), record.end());
  return file;
}

}  // namespace player::loader
