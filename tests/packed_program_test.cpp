// FLUMOX.COM packed behind its unpacking stub: what the stub unpacks is the linked program,
// and the packer refuses what the stub could not unpack in its segment.
#include "loader/packed_program.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "loader/errors.h"
#include "loader/read_file.h"
#include "loader/sauce.h"

namespace {

using namespace loader;

TEST(PackedProgram, TheBuiltProgramUnpacksToTheLinkedImageBehindTheStub) {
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

TEST(PackedProgram, WhatTheStubCouldNotUnpackIsRefused) {
  const std::vector<uint8_t> stub = ReadFileBytes(FLUMOX_STUB_PATH, 0x10000);
  std::vector<uint8_t> headless = stub;
  headless[2] ^= 1;
  // Incompressible bytes, so that the packed copy is as large as the image.
  std::vector<uint8_t> large(33000);
  uint32_t state = 1;
  for (uint8_t& byte : large)
    byte = static_cast<uint8_t>((state = state * 1103515245 + 12345) >> 24);
  EXPECT_THROW(PackedImage(headless, std::vector<uint8_t>(100)), loader::PlayerError);
  EXPECT_THROW(PackedImage(stub, large), loader::PlayerError);
  large.resize(30000);
  EXPECT_NO_THROW(PackedImage(stub, large));

  std::vector<uint8_t> packed = PackedImage(stub, std::vector<uint8_t>(1000, 7));
  ASSERT_TRUE(UnpackedImage(packed));
  EXPECT_EQ(UnpackedImage(packed)->image, std::vector<uint8_t>(1000, 7));
  const std::vector<uint8_t> cut(packed.begin(), packed.end() - 1);
  EXPECT_FALSE(UnpackedImage(cut)) << "shorter than its header says";
  packed[stub.size()] = 0xFF;  // a literal run past the end of the data
  EXPECT_FALSE(UnpackedImage(packed));
}

}  // namespace
