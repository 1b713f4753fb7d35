// Build-time tool: appends the distribution trailer to the program image, an end-of-file
// byte and a 128-byte SAUCE 00 record describing an 80x25 character screen.
//
//   sauce_tool IMAGE OUTPUT
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string_view>
#include <vector>

namespace {

constexpr uint8_t kEndOfFile = 0x1A;
constexpr size_t kRecordSize = 128;
constexpr uint8_t kDataTypeCharacter = 1;
constexpr uint8_t kFileTypeAnsi = 1;
constexpr uint16_t kColumns = 80;
constexpr uint16_t kLines = 25;

class Record {
 public:
  // Text fields are padded with spaces, the font name (TInfoS) with zeros.
  void Text(std::string_view text, size_t width) {
    for (size_t at = 0; at < width; ++at) bytes_.push_back(at < text.size() ? text[at] : ' ');
  }
  // Little-endian; bytes past the fourth are zero.
  void Number(uint32_t value, size_t width) {
    for (size_t at = 0; at < width; ++at) {
      bytes_.push_back(at < 4 ? static_cast<uint8_t>(value >> (8 * at)) : 0);
    }
  }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

std::vector<uint8_t> SauceRecord(uint32_t file_size) {
  Record record;
  record.Text("SAUCE", 5);
  record.Text("00", 2);
  record.Text("Flumox 96", 35);
  record.Text("ZeNoBiTrOnIkA", 20);
  record.Text("Flumox", 20);
  record.Text("19960203", 8);
  record.Number(file_size, 4);
  record.Number(kDataTypeCharacter, 1);
  record.Number(kFileTypeAnsi, 1);
  record.Number(kColumns, 2);  // TInfo1
  record.Number(kLines, 2);    // TInfo2
  record.Number(0, 2);         // TInfo3
  record.Number(0, 2);         // TInfo4
  record.Number(0, 1);         // comment lines
  record.Number(0, 1);         // flags
  record.Number(0, 22);        // TInfoS
  return record.Bytes();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: sauce_tool IMAGE OUTPUT\n";
    return 2;
  }
  std::ifstream input(argv[1], std::ios::binary);
  if (!input) {
    std::cerr << "sauce_tool: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::vector<uint8_t> file{std::istreambuf_iterator<char>(input),
                            std::istreambuf_iterator<char>()};
  const auto image_size = static_cast<uint32_t>(file.size());
  const std::vector<uint8_t> record = SauceRecord(image_size);
  if (record.size() != kRecordSize) {
    std::cerr << "sauce_tool: the record has " << record.size() << " bytes\n";
    return 1;
  }
  file.push_back(kEndOfFile);
  file.insert(file.end(), record.begin(), record.end());

  std::ofstream output(argv[2], std::ios::binary | std::ios::trunc);
  output.write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
  if (!output) {
    std::cerr << "sauce_tool: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
