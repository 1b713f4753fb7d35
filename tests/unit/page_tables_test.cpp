// The page's script keeps two tables of its own, which must say what the native code says:
// the inputs of one's own intro in the order the own-intro module numbers them, and the keys
// by their KeyboardEvent.code with the PC's scan codes (0x100 marking the grey keys). The
// inputs' names are in turn the player's options.
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "own_intro/own_intro.h"
#include "player/own_intro_options.h"
#include "player/window/window_keymap.h"

namespace {

// The text of the script from the line that starts with `start` to the next "];" or "};".
std::string ScriptTable(const std::string& file, const std::string& start) {
  std::ifstream script(std::string(WEB_SOURCE_DIR) + "/" + file);
  EXPECT_TRUE(script) << file;
  std::stringstream text;
  text << script.rdbuf();
  const std::string whole = text.str();
  const size_t from = whole.find("\n" + start);
  EXPECT_NE(from, std::string::npos) << start;
  if (from == std::string::npos) return "";
  return whole.substr(from, whole.find(start.back() == '[' ? "];" : "};", from) - from);
}

TEST(PageTablesTest, InputsAreTheOwnIntroLibrarysInItsOrder) {
  const std::string table = ScriptTable("own_intro.js", "export const kInputs = [");
  std::vector<std::string> page;
  const std::regex quoted("'([^']*)'");
  for (std::sregex_iterator at(table.begin(), table.end(), quoted), end; at != end; ++at) {
    page.push_back((*at)[1]);
  }
  std::vector<std::string> library;
  for (int input = 0; !InputName(static_cast<own_intro::Input>(input)).empty(); ++input) {
    library.emplace_back(InputName(static_cast<own_intro::Input>(input)));
  }
  EXPECT_EQ(page, library);
}

// Messages name an input by its option, and the program remade is no option but the file
// beside the player.
TEST(PageTablesTest, InputsButTheProgramAreThePlayersOptions) {
  CLI::App app;
  player::OwnIntroOptions options;
  player::AddOwnIntroOptions(app, options);
  for (int at = 0; !InputName(static_cast<own_intro::Input>(at)).empty(); ++at) {
    const auto input = static_cast<own_intro::Input>(at);
    if (input == own_intro::Input::kProgram) continue;
    const std::string option = "--" + std::string(InputName(input));
    EXPECT_NO_THROW(app.get_option(option)) << option;
  }
}

TEST(PageTablesTest, KeysMapToTheScanCodesTheWindowSends) {
  const std::string table = ScriptTable("page.js", "const kScanCodes = {");
  std::map<std::string, int> page;
  const std::regex entry("(\\w+): 0x([0-9a-f]+)");
  for (std::sregex_iterator at(table.begin(), table.end(), entry), end; at != end; ++at) {
    EXPECT_TRUE(page.emplace((*at)[1], std::stoi((*at)[2], nullptr, 16)).second) << (*at)[1];
  }
  std::map<std::string, int> window;
  for (const player::KeyMapping& mapping : player::KeyMappings()) {
    const int code = mapping.key.code | (mapping.key.extended ? 0x100 : 0);
    // Two keys of one name (the ISO key beside Enter is named as the US backslash) must be
    // one PC key.
    EXPECT_EQ(window.emplace(mapping.code, code).first->second, code) << mapping.code;
  }
  for (const auto& [name, code] : window) {
    EXPECT_EQ(page.contains(name) ? page.at(name) : -1, code) << name;
  }
  for (const auto& [name, code] : page) EXPECT_TRUE(window.contains(name)) << name;
}

}  // namespace
