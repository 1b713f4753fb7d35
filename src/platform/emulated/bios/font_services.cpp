// The BIOS's fonts: the ROM fonts, and INT 10h 11h, which loads a font into the character
// generator or says where the ROM's fonts are.
#include "platform/bios_data_area.h"
#include "platform/emulated/bios/bios.h"
#include "platform/emulated/machine/machine.h"
#include "platform/emulated/vga/font.h"

namespace platform::emulated {

namespace {

using namespace bios_data;

constexpr uint16_t kRomSegment = 0xC000;
constexpr uint16_t kFont8x8Offset = 0x4000;
constexpr uint16_t kFont8x14Offset = 0x4800;
constexpr uint16_t kFont8x16Offset = 0x5800;

}  // namespace

const uint32_t Bios::kRomFont8x16 = Linear(kRomSegment, kFont8x16Offset);

// How the processor reaches display memory: the text modes' odd/even way to planes 0 and 1,
// with the window at B8000h (B0000h in the monochrome mode), or plane 2 alone at A0000h, as
// a font is loaded.
Bios::MemoryAccess Bios::TextAccess() const {
  return {0x03, 0x02, 0x00, 0x10, static_cast<uint8_t>(DataByte(kVideoMode) == 7 ? 0x0A : 0x0E)};
}
const Bios::MemoryAccess Bios::kCharacterGeneratorAccess = {0x04, 0x06, 0x02, 0x00, 0x04};

void Bios::WriteMemoryAccess(const MemoryAccess& access) {
  VgaOut(kSequencerIndexPort, kSequencerMapMask);
  VgaOut(kSequencerDataPort, access.map_mask);
  VgaOut(kSequencerIndexPort, kSequencerMemoryMode);
  VgaOut(kSequencerDataPort, access.memory_mode);
  VgaOut(kGraphicsIndexPort, kGraphicsReadMapSelect);
  VgaOut(kGraphicsDataPort, access.read_map_select);
  VgaOut(kGraphicsIndexPort, kGraphicsMode);
  VgaOut(kGraphicsDataPort, access.graphics_mode);
  VgaOut(kGraphicsIndexPort, kGraphicsMiscellaneous);
  VgaOut(kGraphicsDataPort, access.miscellaneous);
}

void Bios::LoadRomFonts() {
  // The ROM fonts behind INT 10h 1130h: the 8x16 font as drawn, and the 8x8 and 8x14
  // fonts made from it by merging and dropping scan lines.
  const uint32_t rom = Linear(kRomSegment, 0);
  for (int code = 0; code < 256; ++code) {
    for (int line = 0; line < 16; ++line)
      machine_.WriteMemory(rom + kFont8x16Offset + code * 16 + line, kFont8x16[code][line]);
    for (int line = 0; line < 14; ++line)
      machine_.WriteMemory(rom + kFont8x14Offset + code * 14 + line, kFont8x16[code][line + 1]);
    for (int line = 0; line < 8; ++line) {
      machine_.WriteMemory(
          rom + kFont8x8Offset + code * 8 + line,
          static_cast<uint8_t>(kFont8x16[code][line * 2] | kFont8x16[code][line * 2 + 1]));
    }
  }
}

// A font table holds `height` bytes a character, one per scan line, from `first` on; each
// goes into its character's 32 bytes of the block, the rest of which keep what they held.
void Bios::LoadFont(uint32_t table, uint16_t count, uint16_t first, uint8_t height, uint8_t block) {
  WriteMemoryAccess(kCharacterGeneratorAccess);
  const uint32_t start = kGraphicsWindowAddress + FontBlockOffset(block);
  for (uint32_t character = 0; character < count; ++character) {
    const uint32_t glyph = start + ((first + character) % kGlyphCount) * kGlyphBytes;
    for (uint32_t line = 0; line < height; ++line)
      machine_.WriteMemory(glyph + line, machine_.ReadMemory(table + character * height + line));
  }
  WriteMemoryAccess(TextAccess());
}

namespace {

// The character generator's functions of INT 10h AH=11h the model serves (AL).
constexpr uint8_t kLoadFont = 0x00;
constexpr uint8_t kLoadRomFont8x16 = 0x04;
constexpr uint8_t kLoadFontAndFitRows = 0x10;
constexpr uint8_t kLoadRomFont8x16AndFitRows = 0x14;
constexpr uint8_t kFontInformation = 0x30;

}  // namespace

bool Bios::FontService(Registers& registers) {
  const uint8_t block = Low(registers.bx) & 7;
  switch (Low(registers.ax)) {
    case kLoadFont:
    case kLoadFontAndFitRows: {
      const uint8_t height = High(registers.bx);
      if (height == 0 || height > kGlyphBytes) return false;
      // With 10h the BIOS also fits the rows to the font's height; the model's CRTC keeps
      // the 16-line cells of 400 lines, so only that height is served.
      if (Low(registers.ax) == kLoadFontAndFitRows && height != DataByte(kCharacterHeight))
        return false;
      LoadFont(Linear(registers.es, registers.bp), registers.cx, registers.dx, height, block);
      return true;
    }
    case kLoadRomFont8x16:
    case kLoadRomFont8x16AndFitRows:
      LoadFont(kRomFont8x16, kGlyphCount, 0, 16, block);
      return true;
    case kFontInformation: {
      static constexpr uint16_t kFontOffsets[8] = {0,
                                                   0,
                                                   kFont8x14Offset,
                                                   kFont8x8Offset,
                                                   kFont8x8Offset + 0x400,
                                                   kFont8x14Offset,
                                                   kFont8x16Offset,
                                                   kFont8x16Offset};
      const uint8_t font = High(registers.bx) & 7;
      if (font <= 1) {
        // Fonts 0 and 1 are whatever the vectors 1Fh and 43h point to.
        const uint32_t vector = font == 0 ? 0x1F * 4 : 0x43 * 4;
        registers.bp = Word(machine_.ReadMemory(vector + 1), machine_.ReadMemory(vector));
        registers.es = Word(machine_.ReadMemory(vector + 3), machine_.ReadMemory(vector + 2));
      } else {
        registers.es = kRomSegment;
        registers.bp = kFontOffsets[font];
      }
      registers.cx = DataByte(kCharacterHeight);
      registers.dx = Word(High(registers.dx), DataByte(kRowsMinusOne));
      return true;
    }
    default:
      return false;
  }
}

}  // namespace platform::emulated
