// A DOS program of one's own: FLUMOX.COM as built, with other blocks and its SAUCE record
// made anew. The blocks are the last thing of the program image, so a new program is the
// image up to them and the new blocks, packed again behind the same stub, then an
// end-of-file byte and the record.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "own_intro/intro_data.h"
#include "own_intro/sauce.h"

namespace own_intro {

struct DosProgram {
  std::vector<uint8_t> stub;    // unpacks the image
  std::vector<uint8_t> image;   // unpacked, up to the blocks
  std::vector<uint8_t> blocks;  // the program's own
  Sauce sauce;
};

// The program file: `image` packed behind `stub`, the end-of-file byte and the record, whose
// file size this sets. Throws ProgramError when the image does not fit (see PackedImage).
std::vector<uint8_t> DosProgramFile(std::span<const uint8_t> stub, std::span<const uint8_t> image,
                                    Sauce sauce);

// The parts of a program file as the build makes it; throws ProgramError naming `path` when
// the file is not one.
DosProgram SplitDosProgram(std::span<const uint8_t> file, const std::string& path);

// Reads and splits a program file; throws UsageError when it cannot be read and ProgramError
// when it is not one.
DosProgram ReadDosProgram(const std::string& path);

// The new program file. Throws UsageError when the blocks do not fit their room.
std::vector<uint8_t> RemadeDosProgram(const DosProgram& program, std::span<const uint8_t> blocks,
                                      Sauce sauce);

}  // namespace own_intro
