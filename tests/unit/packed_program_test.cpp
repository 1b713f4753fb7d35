// FLUMOX.COM packed behind its unpacking stub: what the stub unpacks is the linked program,
// and the packer refuses what the stub could not unpack in its segment.
#include "own_intro/packed_program.h"

#include <gtest/gtest.h>
#include <lz4.h>
#include <lz4hc.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "own_intro/errors.h"
#include "own_intro/read_file.h"
#include "own_intro/sauce.h"

namespace {

using namespace own_intro;

TEST(PackedProgramTest, TheBuiltProgramUnpacksToTheLinkedImageBehindTheStub) {
  const std::vector<uint8_t> file = ReadFileBytes(FLUMOX_COM_PATH, 0x10000);
  size_t packed_size = 0;
  ASSERT_TRUE(ReadSauce(file, packed_size));
  const std::optional<PackedParts> parts =
      UnpackedImage(std::span<const uint8_t>(file).first(packed_size));
  ASSERT_TRUE(parts);
  EXPECT_EQ(parts->image, ReadFileBytes(FLUMOX_IMAGE_PATH, 0x10000));
  // The file starts with the stub as assembled, and packing is repeatable, so a program
  // remade with the same blocks is the same file.
  EXPECT_EQ(PackedImage(ReadFileBytes(FLUMOX_STUB_PATH, 0x10000), parts->image),
            std::vector<uint8_t>(file.begin(), file.begin() + static_cast<long>(packed_size)));
}

TEST(PackedProgramTest, WhatTheStubCouldNotUnpackIsRefused) {
  const std::vector<uint8_t> stub = ReadFileBytes(FLUMOX_STUB_PATH, 0x10000);
  std::vector<uint8_t> headless = stub;
  headless[2] ^= 1;
  // Incompressible bytes, so that the packed copy is as large as the image.
  std::vector<uint8_t> large(33000);
  uint32_t state = 1;
  for (uint8_t& byte : large)
    byte = static_cast<uint8_t>((state = state * 1103515245 + 12345) >> 24);
  EXPECT_THROW(PackedImage(headless, std::vector<uint8_t>(100)), own_intro::ProgramError);
  EXPECT_THROW(PackedImage(stub, large), own_intro::ProgramError);
  large.resize(30000);
  EXPECT_NO_THROW(PackedImage(stub, large));

  // In memory the image unpacks to 100h on, and the stub with the packed data runs from a
  // copy that ends at FF00h: the copy must lie above both the image and the file as DOS
  // loaded it to 100h. The largest image the packer takes, compressible or not, is the
  // largest for which that holds.
  const auto fits = [&stub](const std::vector<uint8_t>& image) {
    std::vector<char> packed(
        static_cast<size_t>(LZ4_compressBound(static_cast<int>(image.size()))));
    const size_t file_size = stub.size() + static_cast<size_t>(LZ4_compress_HC(
                                               reinterpret_cast<const char*>(image.data()),
                                               packed.data(), static_cast<int>(image.size()),
                                               static_cast<int>(packed.size()), LZ4HC_CLEVEL_MAX));
    const size_t copy_start = 0xFF00 - file_size;
    return 0x100 + image.size() <= copy_start && 0x100 + file_size <= copy_start;
  };
  std::vector<uint8_t> noise(0x10000);
  for (uint8_t& byte : noise)
    byte = static_cast<uint8_t>((state = state * 1103515245 + 12345) >> 24);
  for (const bool random : {false, true}) {
    const auto image = [&](size_t size) {
      return random ? std::vector<uint8_t>(noise.begin(), noise.begin() + static_cast<long>(size))
                    : std::vector<uint8_t>(size);
    };
    const auto accepted = [&](size_t size) {
      try {
        PackedImage(stub, image(size));
        return true;
      } catch (const own_intro::ProgramError&) {
        return false;
      }
    };
    size_t largest = 0, refused = 0xFF00;
    while (refused - largest > 1) {
      const size_t middle = (largest + refused) / 2;
      (accepted(middle) ? largest : refused) = middle;
    }
    EXPECT_TRUE(fits(image(largest))) << largest << (random ? " random" : " zero") << " bytes";
    EXPECT_FALSE(fits(image(refused))) << refused << (random ? " random" : " zero") << " bytes";
  }

  std::vector<uint8_t> packed = PackedImage(stub, std::vector<uint8_t>(1000, 7));
  ASSERT_TRUE(UnpackedImage(packed));
  EXPECT_EQ(UnpackedImage(packed)->image, std::vector<uint8_t>(1000, 7));
  const std::vector<uint8_t> cut(packed.begin(), packed.end() - 1);
  EXPECT_FALSE(UnpackedImage(cut)) << "shorter than its header says";
  packed[stub.size()] = 0xFF;  // a literal run past the end of the data
  EXPECT_FALSE(UnpackedImage(packed));
}

}  // namespace
