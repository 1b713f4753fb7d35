// Text from the user as messages show it: every character a terminal would act on instead
// of showing it is named by its code, and nothing else is.
#include "own_intro/cp437_text.h"

#include <gtest/gtest.h>

#include <string>

#ifdef FLUMOX_HAVE_ICU
#include <unicode/uchar.h>
#endif

namespace {

using namespace own_intro;

bool NamedByCode(char32_t code_point) {
  return Quoted(code_point).starts_with("U+");
}

// Without ICU the test reports itself as skipped, not passed. The categories come from the
// installed ICU's Unicode data, so the result depends on that as well as on Quoted.
TEST(Cp437TextTest, EveryControlSeparatorAndFormatCharacterIsNamedByItsCodeAndOnlyThose) {
#ifndef FLUMOX_HAVE_ICU
  GTEST_SKIP() << "ICU (libicu-dev), which gives each character's category, is not installed";
#else
  for (char32_t code_point = 0; code_point <= 0x10FFFF; ++code_point) {
    // Surrogates are halves of UTF-16 pairs, not characters, and have no valid UTF-8 form.
    if (code_point >= 0xD800 && code_point <= 0xDFFF) continue;
    const int8_t category = u_charType(static_cast<UChar32>(code_point));
    const bool acts = category == U_CONTROL_CHAR || category == U_FORMAT_CHAR ||
                      category == U_LINE_SEPARATOR || category == U_PARAGRAPH_SEPARATOR;
    // The assertion stops at the first mismatch instead of reporting up to a million. The cast
    // prints the code point as a hexadecimal number.
    ASSERT_EQ(NamedByCode(code_point), acts) << std::hex << static_cast<uint32_t>(code_point);
  }
#endif
}

TEST(Cp437TextTest, PrintableNamesWhatATerminalWouldReorderOrActOnAndKeepsTheRest) {
  // A byte that is not valid UTF-8 has no code point, so it is shown as \xFF. Of an escape
  // sequence only the ESC is replaced, and its "[2J" stays as plain text.
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"\u202Eevil.ans", "U+202Eevil.ans"},
      {"a\u2066b\u2069c", "aU+2066bU+2069c"},
      {"zero\u200Bwidth", "zeroU+200Bwidth"},
      {"\xEF\xBB\xBFmark", "U+FEFFmark"},
      {"line\nend\x1B[2J", "lineU+000AendU+001B[2J"},
      {"caf\u00E9 \u2588 \u05D0", "caf\u00E9 \u2588 \u05D0"},
      {"\xFFnot UTF-8", "\\xFFnot UTF-8"},
  };
  for (const auto& c : cases) EXPECT_EQ(Printable(c.text), c.shown) << c.shown;
}

}  // namespace
