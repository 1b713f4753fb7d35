// The distributed file: the program image, then an end-of-file byte and a SAUCE 00 record
// that describes an 80x25 character screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

uint32_t Little(const std::vector<uint8_t>& bytes, size_t at, size_t width) {
  uint32_t value = 0;
  for (size_t byte = 0; byte < width; ++byte) value |= uint32_t{bytes[at + byte]} << (8 * byte);
  return value;
}

TEST(FlumoxComTest, EndsWithEndOfFileAndASauceRecordOfAnAnsiScreen) {
  const std::vector<uint8_t> file = ReadFile(FLUMOX_COM_PATH);
  ASSERT_GT(file.size(), 129u + 256u);
  const size_t image = file.size() - 129;
  const size_t record = image + 1;
  const auto text = [&](size_t offset, size_t width) {
    return std::string(file.begin() + record + offset, file.begin() + record + offset + width);
  };
  EXPECT_EQ(file[image], 0x1A);
  EXPECT_EQ(text(0, 7), "SAUCE00");
  EXPECT_EQ(text(7, 35), "Flumox 96" + std::string(26, ' '));
  EXPECT_EQ(text(42, 20), "ZeNoBiTrOnIkA" + std::string(7, ' '));
  EXPECT_EQ(text(62, 20), "Flumox" + std::string(14, ' '));
  EXPECT_EQ(text(82, 8), "19960203");
  EXPECT_EQ(Little(file, record + 90, 4), image);  // the size of what precedes the trailer
  EXPECT_EQ(file[record + 94], 1);                 // data type: character
  EXPECT_EQ(file[record + 95], 1);                 // file type: ANSI
  EXPECT_EQ(Little(file, record + 96, 2), 80u);    // columns
  EXPECT_EQ(Little(file, record + 98, 2), 25u);    // lines
  EXPECT_EQ(Little(file, record + 100, 4), 0u);    // TInfo3, TInfo4
  EXPECT_EQ(file[record + 104], 0);                // comment lines
  EXPECT_EQ(file[record + 105], 0);                // flags
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + record + 106, file.end()),
            std::vector<uint8_t>(22, 0));  // TInfoS
}

}  // namespace
