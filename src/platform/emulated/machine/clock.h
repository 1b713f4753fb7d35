// The model PC's one clock: dots of the 28.322 MHz VGA pixel clock, and where the beam of
// the 70 Hz, 400-line text display stands at any moment of it.
#pragma once

#include <cstdint>
#include <optional>

namespace platform::emulated {

using DotClock = uint64_t;

constexpr uint64_t kDotClockHz = 28'322'000;
constexpr uint32_t kDotsPerLine = 900;
constexpr uint32_t kVisibleDots = 720;
constexpr uint32_t kLinesPerFrame = 449;
constexpr uint32_t kVisibleLines = 400;
constexpr uint32_t kRetraceFirstLine = 412;
constexpr uint32_t kRetraceLastLine = 413;
constexpr uint32_t kDotsPerFrame = kDotsPerLine * kLinesPerFrame;

// Every port access takes about a microsecond, as on an ISA bus, so polling loops end.
constexpr DotClock kPortAccessDots = 28;
// One step of the runtime's calibrated busy loop.
constexpr DotClock kSpinStepDots = 28;

constexpr DotClock DotsFromMicroseconds(uint64_t microseconds) {
  return microseconds * kDotClockHz / 1'000'000;
}
// The longest virtual time the player's options and the page's query may name is a billion
// seconds, about 31 years. The clock counts 64 bits of dots and lasts some 20,000 years, so
// a time up to this bound and the run after it never overflow it.
constexpr double kLongestSeconds = 1e9;

// The moment a time in seconds names; nothing for a time the clock cannot hold: one before
// its start, past its 64 bits, or not a number at all.
constexpr std::optional<DotClock> DotsFromSeconds(double seconds) {
  // 2^64, which a double holds exactly; every double below it converts without overflow.
  constexpr double kClockEnd = 18446744073709551616.0;
  const double dots = seconds * static_cast<double>(kDotClockHz) + 0.5;
  if (!(seconds >= 0) || !(dots < kClockEnd)) return std::nullopt;
  return static_cast<DotClock>(dots);
}
constexpr double SecondsFromDots(DotClock dots) {
  return static_cast<double>(dots) / static_cast<double>(kDotClockHz);
}

struct BeamPosition {
  uint64_t frame = 0;
  uint32_t scan_line = 0;
  uint32_t dot = 0;
};

constexpr BeamPosition Beam(DotClock time) {
  const uint32_t frame_dot = static_cast<uint32_t>(time % kDotsPerFrame);
  return {time / kDotsPerFrame, frame_dot / kDotsPerLine, frame_dot % kDotsPerLine};
}

constexpr bool InVerticalRetrace(DotClock time) {
  const uint32_t line = Beam(time).scan_line;
  return line >= kRetraceFirstLine && line <= kRetraceLastLine;
}

constexpr bool InVisiblePart(DotClock time) {
  const BeamPosition beam = Beam(time);
  return beam.scan_line < kVisibleLines && beam.dot < kVisibleDots;
}

// The moment the beam finishes the visible part of line 399 of `frame`: that frame's image
// is complete.
constexpr DotClock FrameCompleteTime(uint64_t frame) {
  return frame * kDotsPerFrame + (kVisibleLines - 1) * kDotsPerLine + kVisibleDots;
}

}  // namespace platform::emulated
