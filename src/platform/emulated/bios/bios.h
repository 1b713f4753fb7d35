// The model PC's BIOS: its data area at 0040h, the ROM fonts and the loading of fonts into the
// character generator, the INT 10h video services as a VGA BIOS answers them, the keyboard's INT
// 09h handler and INT 16h services, and the count of timer ticks. It is software on the machine: it
// reaches memory through the bus and the VGA through its ports, as a real BIOS does, but in no
// virtual time and unseen by the port observer.
#pragma once

#include <cstdint>

#include "platform/emulated/vga/vga.h"
#include "platform/machine.h"

namespace platform::emulated {

class Machine;

// What the BIOS reports of the display adapter, so the start-up's probe can be tried
// against every kind of PC.
struct AdapterModel {
  bool display_combination_service = true;  // INT 10h 1A00h
  uint8_t display_code = 0x08;              // VGA with analog colour display
  bool ega_information_service = true;      // INT 10h 12h/10h
  uint8_t switch_settings = 0x09;
  uint8_t start_mode = 0x03;
};

// Its members are grouped by the file that defines them.
class Bios {
 public:
  Bios(Machine& machine, Vga& vga, const AdapterModel& adapter)
      : machine_(machine), vga_(vga), adapter_(adapter) {}
  Bios(const Bios&) = delete;
  Bios& operator=(const Bios&) = delete;

  // bios.cpp
  // Sets the machine up as DOS leaves it after boot: the data area filled in, the start
  // mode set, and a prompt with the cursor after it.
  void Boot();
  // The INT 08h handler: it adds one tick of the timer to the data area's count.
  void TimerTick();
  uint8_t DataByte(uint16_t offset) const;
  uint16_t DataWord(uint16_t offset) const;
  void SetDataByte(uint16_t offset, uint8_t value);
  // The keystrokes waiting in the keyboard buffer.
  int KeysWaiting() const;

  // video_services.cpp, font_services.cpp and keyboard_services.cpp
  // The services of INT 10h and INT 16h. Each returns false, with the registers as they
  // were, for a function the model's BIOS does not know.
  bool VideoService(Registers& registers);
  bool KeyboardService(Registers& registers);

  // keyboard_services.cpp
  // INT 09h for a scan code from the keyboard, and what it does for Ctrl-Break.
  void KeyboardInterrupt(uint8_t scan);
  void CtrlBreakInterrupt();

 private:
  // bios.cpp
  void SetDataWord(uint16_t offset, uint16_t value);
  uint8_t VgaIn(uint16_t port);
  void VgaOut(uint16_t port, uint8_t value);

  // video_services.cpp
  uint8_t ReadInputStatus();
  void WriteModeControl(uint8_t value);
  void SetBlink(bool on);
  void WriteCrtc(uint8_t index, uint8_t value);
  void SetMode(uint8_t mode);
  void SetCursorShape(uint16_t shape);
  void SetCursorPosition(uint8_t page, uint8_t row, uint8_t column);
  void SelectPage(uint8_t page);

  // font_services.cpp
  // INT 10h AH=11h, the character generator's functions.
  bool FontService(Registers& registers);
  void LoadRomFonts();
  // How the processor reaches display memory, as the BIOS sets it up.
  struct MemoryAccess {
    uint8_t map_mask;
    uint8_t memory_mode;
    uint8_t read_map_select;
    uint8_t graphics_mode;
    uint8_t miscellaneous;
  };
  MemoryAccess TextAccess() const;
  static const MemoryAccess kCharacterGeneratorAccess;
  void WriteMemoryAccess(const MemoryAccess& access);
  // Copies `count` glyphs of `height` lines from `table` (an address of the PC's) into the
  // character generator's `block`, from character `first` on, through the VGA's ports.
  void LoadFont(uint32_t table, uint16_t count, uint16_t first, uint8_t height, uint8_t block);
  static const uint32_t kRomFont8x16;

  // keyboard_services.cpp
  bool StoreKey(uint16_t key);

  Machine& machine_;
  Vga& vga_;
  AdapterModel adapter_;
};

}  // namespace platform::emulated
