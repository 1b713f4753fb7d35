// Build-time tool: appends the distribution trailer to the program image, an end-of-file
// byte and a 128-byte SAUCE 00 record describing an 80x25 character screen.
//
//   sauce_tool IMAGE OUTPUT
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "player/loader/sauce.h"

int main(int argc, char** argv) {
  using namespace player::loader;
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
  const Sauce sauce{.title = "Flumox 96",
                    .author = "ZeNoBiTrOnIkA",
                    .group = "Flumox",
                    .date = "19960203",
                    .file_size = static_cast<uint32_t>(file.size())};
  const std::vector<uint8_t> record = SauceRecord(sauce);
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
