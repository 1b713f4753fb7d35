// The model VGA: the DAC, the CRTC registers of the text display, the attribute controller's
// mode control, the registers that place and size the text display and open display memory
// to the processor (mode_registers.h), the 32 KiB of text memory at B800h or B000h, the
// character generator in plane 2, input status 1, and the renderer that draws them.
// Every access reaches the VGA through the port and memory entry points below, the BIOS's as
// much as the program's. Before an access changes anything the picture shows, the VGA lets
// the renderer draw every dot the beam has passed with the state as it was; that catching up
// happens in one place, CatchUp.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/emulated/attribute_controller.h"
#include "platform/emulated/character_generator.h"
#include "platform/emulated/clock.h"
#include "platform/emulated/crtc.h"
#include "platform/emulated/dac.h"
#include "platform/emulated/frame.h"
#include "platform/emulated/mode_registers.h"
#include "platform/emulated/renderer.h"
#include "platform/vga_ports.h"

namespace platform::emulated {

// An access that reached the VGA and may change what it shows, for a test that follows what
// a program did to the display: a write to a port, a read of input status 1 (which sets the
// attribute controller's flip-flop back to the index), or a write to text memory.
struct VgaAccess {
  enum class Kind { kPortWrite, kStatusRead, kTextWrite };
  Kind kind = Kind::kPortWrite;
  DotClock time = 0;
  uint32_t where = 0;  // the port, or the offset in text memory
  uint8_t value = 0;
};
using VgaObserver = std::function<void(const VgaAccess&)>;

class Vga {
 public:
  // With `retrace_stuck`, the status register never reports a vertical retrace, as on some
  // broken displays. An observer, if given, hears of every access before the VGA acts on it,
  // the ones the VGA refuses included.
  explicit Vga(bool retrace_stuck, VgaObserver observer = {})
      : retrace_stuck_(retrace_stuck), observer_(std::move(observer)) {}
  Vga(const Vga&) = delete;
  Vga& operator=(const Vga&) = delete;

  // A port access at virtual time `now`. Each returns false, and changes nothing, for a
  // port (or CRTC register) the model VGA does not have.
  bool ReadPort(uint16_t port, DotClock now, uint8_t& value);
  // The part of ReadPort for input status 1, which programs poll: false, with nothing read,
  // for any other port. The value read holds until StatusHoldsUntil().
  bool ReadInputStatus(uint16_t port, DotClock now, uint8_t& value) {
    if (port != (modes_.ColourAddressing() ? kInputStatusPort : kMonochromeInputStatusPort)) {
      return false;
    }
    value = InputStatus(now);
    if (observer_) observer_({VgaAccess::Kind::kStatusRead, now, port, value});
    attributes_.data_next = false;
    return true;
  }
  DotClock StatusHoldsUntil() const { return status_until_; }
  bool WritePort(uint16_t port, uint8_t value, DotClock now);
  // Where the processor's window onto display memory lies in the PC's address space, as the
  // memory map puts it: text memory in the text modes.
  uint32_t TextMemoryAddress() const { return modes_.WindowAddress(); }
  // A memory access at `address` of the PC's address space. Each returns false, and does
  // nothing, for an address outside the window. In the odd/even way the window reaches text
  // memory; with odd/even off it reaches the planes, of which the model keeps plane 2, the
  // character generator, apart: a write to planes 0 and 1 that way changes nothing, and a
  // read of them gives FFh.
  bool ReadMemory(uint32_t address, uint8_t& value) const {
    const uint32_t offset = address - modes_.WindowAddress();
    if (offset >= modes_.WindowBytes()) return false;
    if (!modes_.PlanarReads()) {
      value = offset < kTextMemoryBytes ? text_[offset] : 0xFF;
    } else {
      value = modes_.ReadPlane() == 2 ? characters_.plane[offset % kPlaneBytes] : 0xFF;
    }
    return true;
  }
  bool WriteMemory(uint32_t address, uint8_t value, DotClock now);

  // The clock calls this when the beam has finished the visible part of a frame: the
  // renderer completes the frame and hands it to the frame sink.
  void FinishFrame(DotClock now) { CatchUp(now); }
  void SetFrameSink(Renderer::FrameSink sink) { renderer_.SetFrameSink(std::move(sink)); }
  // See Renderer::SetPixelsWanted.
  void SetPixelsWanted(bool wanted) { renderer_.SetPixelsWanted(wanted); }
  // The screen as it stands at `now`, drawn whole.
  void RenderStill(Frame& still, DotClock now);

  // State, for tests.
  const Dac& GetDac() const { return dac_; }
  const Crtc& GetCrtc() const { return crtc_; }
  const uint8_t* TextMemory() const { return text_.data(); }
  const CharacterGenerator& Characters() const { return characters_; }

 private:
  // Draws what the beam has passed up to `now`, with the state as it was.
  void CatchUp(DotClock now) { renderer_.CatchUp(now); }
  // The status changes at most twice a scan line, while a program waiting on it reads it
  // about thirty times a line, so it is worked out once for each stretch in which it holds.
  uint8_t InputStatus(DotClock now) {
    if (now >= status_until_) WorkOutStatus(now);
    return status_;
  }
  void WorkOutStatus(DotClock now);
  bool Addressed(uint16_t port) const;
  // The sequencer's or graphics controller's register its index names, if it is modelled.
  uint8_t* SequencerRegister();
  uint8_t* GraphicsRegister();
  bool ReadModeRegister(uint16_t port, uint8_t& value);
  bool WriteModeRegister(uint16_t port, uint8_t value, DotClock now);
  bool ReadCrtcRegister(uint8_t& value) const;
  bool WriteCrtcRegister(uint8_t value, DotClock now);
  bool WriteAttributeController(uint8_t value, DotClock now);
  void WriteText(uint32_t offset, uint8_t value, DotClock now);
  void WriteCharacterGenerator(uint32_t offset, uint8_t value, DotClock now);

  bool retrace_stuck_;
  VgaObserver observer_;
  // Input status 1 as it holds up to `status_until_` (virtual time only moves on).
  uint8_t status_ = 0;
  DotClock status_until_ = 0;
  Dac dac_;
  Crtc crtc_;
  AttributeController attributes_;
  ModeRegisters modes_;
  std::array<uint8_t, kTextMemoryBytes> text_{};
  CharacterGenerator characters_;
  Renderer renderer_{text_.data(), characters_, dac_, crtc_, attributes_, modes_};
};

}  // namespace platform::emulated
