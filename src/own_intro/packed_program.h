// FLUMOX.COM is distributed packed: an unpacking stub of its own at 100h, then the program
// image in the LZ4 block format. The stub's first bytes are a short jump over a header of two
// 16-bit words, the stub's length and the packed data's length.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace own_intro {

// The stub followed by the image packed, its header filled in. Throws ProgramError when the
// stub is not one or the image and its packed copy do not both fit into the segment.
std::vector<uint8_t> PackedImage(std::span<const uint8_t> stub, std::span<const uint8_t> image);

struct PackedParts {
  std::span<const uint8_t> stub;
  std::vector<uint8_t> image;  // as the stub leaves it at 100h
};

// Undoes PackedImage; nothing when `packed` is not a stub and its data.
std::optional<PackedParts> UnpackedImage(std::span<const uint8_t> packed);

}  // namespace own_intro
