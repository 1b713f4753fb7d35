/*
 * Turns dots held as text colours into 32-bit pixels. LookUpColours chooses between a byte shuffle
 * and a plain loop, which give the same pixels. DrawInLineColours applies it to one scan line with
 * the palette recorded for that line, and FillDeferredPixels uses that to complete a line whose
 * pixels were put off.
 */
#include "platform/emulated/vga/colour_lookup.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define FLUMOX_BYTE_SHUFFLE 1
#endif

namespace platform::emulated {

namespace {

void LookUpEach(const uint8_t* colours, const std::array<uint32_t, 16>& rgb, uint32_t* out,
                size_t count) {
  for (size_t at = 0; at < count; ++at) out[at] = rgb[colours[at]];
}

#ifdef FLUMOX_BYTE_SHUFFLE
// With 16 colours, a byte shuffle looks up 16 dots at once in each byte of the colours: the
// blue, green, red and zero bytes of 16 dots are then interleaved into their 16 pixels.
__attribute__((target("ssse3"))) void LookUpByShuffle(const uint8_t* colours,
                                                      const std::array<uint32_t, 16>& rgb,
                                                      uint32_t* out, size_t count) {
  // Splits the table into one 16-byte row for each byte of a pixel: 00AA5500h as colour 2 puts
  // 00h, 55h, AAh and 00h at index 2 of the four rows. The aligned loads below need the alignas.
  alignas(16) uint8_t planes[4][16];
  for (int colour = 0; colour < 16; ++colour) {
    for (int byte = 0; byte < 4; ++byte) planes[byte][colour] = rgb[colour] >> (8 * byte);
  }
  const __m128i blue = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[0]));
  const __m128i green = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[1]));
  const __m128i red = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[2]));
  const __m128i top = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[3]));
  size_t at = 0;
  for (; at + 16 <= count; at += 16) {
    const __m128i dots = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colours + at));
    // The shuffle uses the low four bits of each dot as index and yields zero if bit 7 is set, so
    // it matches the plain loop only for colours below 16.
    const __m128i b = _mm_shuffle_epi8(blue, dots);
    const __m128i g = _mm_shuffle_epi8(green, dots);
    const __m128i r = _mm_shuffle_epi8(red, dots);
    const __m128i t = _mm_shuffle_epi8(top, dots);
    // Pairing bytes gives b g and r t; pairing those as 16-bit units gives b g r t in memory,
    // which is the little-endian form of the table's entry.
    const __m128i low_bg = _mm_unpacklo_epi8(b, g);
    const __m128i high_bg = _mm_unpackhi_epi8(b, g);
    const __m128i low_rt = _mm_unpacklo_epi8(r, t);
    const __m128i high_rt = _mm_unpackhi_epi8(r, t);
    auto* pixels = reinterpret_cast<__m128i*>(out + at);
    _mm_storeu_si128(pixels, _mm_unpacklo_epi16(low_bg, low_rt));
    _mm_storeu_si128(pixels + 1, _mm_unpackhi_epi16(low_bg, low_rt));
    _mm_storeu_si128(pixels + 2, _mm_unpacklo_epi16(high_bg, high_rt));
    _mm_storeu_si128(pixels + 3, _mm_unpackhi_epi16(high_bg, high_rt));
  }
  // Finishes the dots that fill no block of 16: a count of 20 leaves 4, a 720-dot line none.
  LookUpEach(colours + at, rgb, out + at, count - at);
}
#endif

}  // namespace

void LookUpColours(const uint8_t* colours, const std::array<uint32_t, 16>& rgb, uint32_t* out,
                   size_t count) {
#ifdef FLUMOX_BYTE_SHUFFLE
  // Being static, the processor check runs on the first call only.
  static const bool kHasByteShuffle = __builtin_cpu_supports("ssse3");
  if (kHasByteShuffle) {
    LookUpByShuffle(colours, rgb, out, count);
    return;
  }
#endif
  LookUpEach(colours, rgb, out, count);
}

void DrawInLineColours(const Frame& frame, int line, uint32_t* out) {
  const size_t first = static_cast<size_t>(line) * Frame::kWidth;
  LookUpColours(&frame.dot_colours[first], frame.line_colours[line], out, Frame::kWidth);
}

void FillDeferredPixels(Frame& frame, int line) {
  // Lines not marked deferred keep their pixels, and clearing the mark afterwards makes a second
  // call do nothing.
  if (!frame.pixels_deferred[line]) return;
  DrawInLineColours(frame, line, &frame.pixels[static_cast<size_t>(line) * Frame::kWidth]);
  frame.pixels_deferred[line] = false;
}

}  // namespace platform::emulated
