// Build-time tool: makes FLUMOX.COM of the unpacking stub and the program image, which it
// packs behind the stub, then appends the distribution trailer, an end-of-file byte and a
// 128-byte SAUCE 00 record describing an 80x25 character screen.
//
//   sauce_tool STUB IMAGE OUTPUT
#include <cstdint>
#include <fstream>
#include <iostream>
#include <vector>

#include "own_intro/dos_program.h"
#include "own_intro/read_file.h"

int main(int argc, char** argv) {
  using namespace own_intro;
  if (argc != 4) {
    std::cerr << "usage: sauce_tool STUB IMAGE OUTPUT\n";
    return 2;
  }
  std::vector<uint8_t> file;
  try {
    const Sauce sauce{
        .title = "Flumox 96", .author = "ZeNoBiTrOnIkA", .group = "Flumox", .date = "19960203"};
    file = DosProgramFile(ReadFileBytes(argv[1], 0x10000), ReadFileBytes(argv[2], 0x10000), sauce);
  } catch (const std::exception& failure) {
    std::cerr << "sauce_tool: " << failure.what() << "\n";
    return 1;
  }

  std::ofstream output(argv[3], std::ios::binary | std::ios::trunc);
  output.write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
  if (!output) {
    std::cerr << "sauce_tool: cannot write " << argv[3] << "\n";
    return 1;
  }
  return 0;
}
