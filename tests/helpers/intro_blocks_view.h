// The intro's blocks as the tests read them: the logo image, the scroller's text, the credit
// lines with their rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/intro_blocks.h"

namespace testing_support {

// The logo block: its header words, then the cells.
inline const uint8_t* LogoImage() {
  return assets::IntroBlocks;
}

inline std::string ScrollText() {
  const platform::ShortString& text = assets::ScrollText();
  return {text.characters, text.length};
}

struct CreditLine {
  std::string text;
  int row = 0;
};

inline std::vector<CreditLine> CreditLines() {
  std::vector<CreditLine> lines;
  const uint8_t* line = assets::CreditsBlock();
  for (int count = 0; count < assets::kCreditLineCount; ++count) {
    const platform::ShortString& text = assets::CreditText(line);
    lines.push_back({{text.characters, text.length}, assets::CreditRow(line)});
    line = assets::NextCreditLine(line);
  }
  return lines;
}

}  // namespace testing_support
