// The programs a test runs that the build does not make (Xvfb, tmux, ffmpeg, DOSBox,
// ansilove): a clean build machine, a Debian package's chroot among them, has none of them,
// and a test that needs one is skipped with its name instead of failing.
//
//   if (const std::string missing = MissingPrograms({"ffprobe"}); !missing.empty())
//     GTEST_SKIP() << missing;
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// Nothing when every one of `programs` is found on PATH; otherwise which are not, as
// "needs tmux, ffprobe: not installed".
std::string MissingPrograms(std::initializer_list<std::string_view> programs);

// For a test program all of whose tests need the same programs: every test is skipped where
// one is missing.
//   testing::AddGlobalTestEnvironment(new RequiredPrograms({"tmux"}));
class RequiredPrograms : public testing::Environment {
 public:
  explicit RequiredPrograms(std::initializer_list<std::string_view> programs)
      : programs_(programs) {}
  void SetUp() override;

 private:
  std::vector<std::string_view> programs_;
};

}  // namespace testing_support
