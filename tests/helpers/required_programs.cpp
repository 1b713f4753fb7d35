/*
 * Searches the folders of PATH for program names and joins those not found into one skip message,
 * which the free function returns and the test environment skips with.
 */
#include "helpers/required_programs.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace testing_support {

namespace {

bool OnPath(std::string_view program) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    // An empty entry stands for the current folder: PATH ":/bin" tries "./tmux" first, then
    // "/bin/tmux".
    const std::string candidate = (folder.empty() ? "." : folder) + "/" + std::string(program);
    if (access(candidate.c_str(), X_OK) == 0) return true;
  }
  return false;
}

// A template, since one caller passes an initializer_list and the other a vector.
template <typename Programs>
std::string MissingOf(const Programs& programs) {
  std::string missing;
  for (const std::string_view program : programs) {
    if (OnPath(program)) continue;
    missing += (missing.empty() ? "needs " : ", ") + std::string(program);
  }
  return missing.empty() ? missing : missing + ": not installed";
}

}  // namespace

std::string MissingPrograms(std::initializer_list<std::string_view> programs) {
  return MissingOf(programs);
}

void RequiredPrograms::SetUp() {
  if (const std::string missing = MissingOf(programs_); !missing.empty()) GTEST_SKIP() << missing;
}

}  // namespace testing_support
