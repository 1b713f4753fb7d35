/*
 * Packs a program image behind its unpacking stub and takes such a file apart again. Both
 * directions depend on two words in the stub's header: PackedImage checks the stub's length and
 * fills in the packed length, and UnpackedImage accepts a file only when the two add up to its
 * size. LZ4 does the coding, and its failures become an exception when packing and an empty result
 * when unpacking.
 */
#include "own_intro/packed_program.h"

#include <lz4.h>
#include <lz4hc.h>

#include <algorithm>
#include <string>

#include "own_intro/errors.h"

namespace own_intro {
namespace {

// The stub copies itself and the packed data to end here (src/platform/dos/unpack.S), and
// unpacks from there to kLoadAddress: the unpacked image must end below the copy.
constexpr size_t kLoadAddress = 0x100;
constexpr size_t kCopyEnd = 0xFF00;
constexpr size_t kStubSizeAt = 2;
constexpr size_t kPackedSizeAt = 4;
constexpr size_t kHeaderEnd = 6;

// Low byte first: 34h 12h reads as 1234h. There is no bounds check, so callers test for kHeaderEnd
// bytes first.
uint16_t Word(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

}  // namespace

std::vector<uint8_t> PackedImage(std::span<const uint8_t> stub, std::span<const uint8_t> image) {
  if (stub.size() < kHeaderEnd || Word(stub, kStubSizeAt) != stub.size()) {
    throw ProgramError("the unpacking stub has no header giving its length");
  }
  std::vector<uint8_t> file(stub.begin(), stub.end());
  const int capacity = LZ4_compressBound(static_cast<int>(image.size()));
  file.resize(stub.size() + static_cast<size_t>(capacity));
  const int packed = LZ4_compress_HC(reinterpret_cast<const char*>(image.data()),
                                     reinterpret_cast<char*>(file.data() + stub.size()),
                                     static_cast<int>(image.size()), capacity, LZ4HC_CLEVEL_MAX);
  if (packed <= 0) throw ProgramError("the program image could not be packed");
  file.resize(stub.size() + static_cast<size_t>(packed));
  // The copy must not overlap the file it is copied from, nor the image unpacked below it.
  if (kLoadAddress + std::max(image.size(), file.size()) + file.size() > kCopyEnd) {
    // An image of 40000 bytes in a file of 20000 needs 256 + 40000 + 20000 = 60256, within 65280;
    // a file of 30000 would need 70256.
    throw ProgramError("the program image of " + std::to_string(image.size()) +
                       " bytes and its packed copy do not fit into the segment together");
  }
  // The check above keeps the file under 64 KB, so the length fits these two bytes.
  file[kPackedSizeAt] = static_cast<uint8_t>(packed);
  file[kPackedSizeAt + 1] = static_cast<uint8_t>(packed >> 8);
  return file;
}

std::optional<PackedParts> UnpackedImage(std::span<const uint8_t> packed) {
  if (packed.size() < kHeaderEnd) return std::nullopt;
  const size_t stub_size = Word(packed, kStubSizeAt);
  if (stub_size < kHeaderEnd || stub_size + Word(packed, kPackedSizeAt) != packed.size()) {
    return std::nullopt;
  }
  // Room for 65024 bytes; LZ4 reports an error rather than write past it.
  std::vector<uint8_t> image(kCopyEnd - kLoadAddress);
  const int size = LZ4_decompress_safe(reinterpret_cast<const char*>(packed.data() + stub_size),
                                       reinterpret_cast<char*>(image.data()),
                                       static_cast<int>(packed.size() - stub_size),
                                       static_cast<int>(image.size()));
  if (size < 0) return std::nullopt;
  image.resize(static_cast<size_t>(size));
  // The stub is a view into `packed`, whose bytes must outlive the result.
  return PackedParts{packed.first(stub_size), std::move(image)};
}

}  // namespace own_intro
