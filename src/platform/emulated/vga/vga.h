// The model VGA: its register groups, each a file with its state and the decoding of its
// ports (the DAC, the CRTC, the attribute controller, the sequencer, the graphics controller
// and the miscellaneous output register), the 32 KiB of text memory at B800h or B000h, the
// character generator in plane 2, input status 1, and the renderer that draws them.
// Every access reaches the VGA through the port and memory entry points below, the BIOS's as
// much as the program's. A group decodes an access on a copy of its state; before a change
// that the picture shows is made, the VGA lets the renderer draw every dot the beam has
// passed with the state as it was, then tells it what changed. That rule is written once,
// in Change.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/emulated/machine/clock.h"
#include "platform/emulated/vga/attribute_controller.h"
#include "platform/emulated/vga/character_generator.h"
#include "platform/emulated/vga/crtc.h"
#include "platform/emulated/vga/dac.h"
#include "platform/emulated/vga/frame.h"
#include "platform/emulated/vga/graphics_controller.h"
#include "platform/emulated/vga/misc_output.h"
#include "platform/emulated/vga/renderer.h"
#include "platform/emulated/vga/sequencer.h"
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
    if (port != (misc_.ColourAddressing() ? kInputStatusPort : kMonochromeInputStatusPort)) {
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
  uint32_t TextMemoryAddress() const { return graphics_.WindowAddress(); }
  // A memory access at `address` of the PC's address space. Each returns false, and does
  // nothing, for an address outside the window. In the odd/even way the window reaches text
  // memory; with odd/even off it reaches the planes, of which the model keeps plane 2, the
  // character generator, apart: a write to planes 0 and 1 that way changes nothing, and a
  // read of them gives FFh.
  bool ReadMemory(uint32_t address, uint8_t& value) const {
    const uint32_t offset = address - graphics_.WindowAddress();
    if (offset >= graphics_.WindowBytes()) return false;
    if (!graphics_.PlanarReads()) {
      value = offset < kTextMemoryBytes ? text_[offset] : 0xFF;
    } else {
      value = graphics_.ReadPlane() == 2 ? characters_.plane[offset % kPlaneBytes] : 0xFF;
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
  // See Renderer::SetPixelsDeferred.
  void SetPixelsDeferred(bool deferred) { renderer_.SetPixelsDeferred(deferred); }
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
  // Makes `state` what an access changed it to. Where the display shows the change, the
  // renderer first catches up to `now`, then the state changes, then `tell` lets the
  // renderer know what changed, given the state as it was.
  template <typename State, typename Tell>
  void Change(State& state, const State& changed, DotClock now, Tell tell) {
    if (ShowsAs(state, changed)) {
      state = changed;
      return;
    }
    CatchUp(now);
    const State before = state;
    state = changed;
    tell(before);
  }
  template <typename Group>
  static bool ShowsAs(const Group& state, const Group& changed) {
    return state.ShowsAs(changed);
  }
  static bool ShowsAs(uint8_t byte, uint8_t changed) { return byte == changed; }
  static bool ShowsAs(const Colour& colour, const Colour& changed) { return colour == changed; }
  // A port write to a register group, decoded on a copy of its state.
  template <typename Group, typename Tell>
  bool WriteGroup(Group& group, uint16_t port, uint8_t value, DotClock now, Tell tell) {
    Group changed = group;
    if (!changed.WritePort(port, value)) return false;
    Change(group, changed, now, tell);
    return true;
  }
  // The status changes at most twice a scan line, while a program waiting on it reads it
  // about thirty times a line, so it is worked out once for each stretch in which it holds.
  uint8_t InputStatus(DotClock now) {
    if (now >= status_until_) WorkOutStatus(now);
    return status_;
  }
  void WorkOutStatus(DotClock now);
  bool Addressed(uint16_t port) const;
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
  Sequencer sequencer_;
  GraphicsController graphics_;
  MiscOutput misc_;
  std::array<uint8_t, kTextMemoryBytes> text_{};
  CharacterGenerator characters_;
  Renderer renderer_{text_.data(), characters_, dac_, crtc_, attributes_, sequencer_};
};

}  // namespace platform::emulated
