// The player's --help as programs of its field write it: a synopsis of each job, the options
// in groups, each once with the name of its argument and its description wrapped at 80
// columns, then the rules between options in words. The synopsis and the rules are made from
// the parser's own options, needs and exclusions, which it goes on enforcing, so that the
// help cannot drift from them.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace player {

struct HelpGroup {
  std::string name;  // as the options' group() gives it
  // A job is a way to run the player, with a synopsis line of its own, which its first option
  // leads when the job is that option's.
  bool job = false;
  bool led_by_first = false;
  // Options that every job takes, named on each job's line.
  bool with_every_job = false;
};

class HelpFormatter : public CLI::Formatter {
 public:
  static constexpr size_t kWidth = 80;

  explicit HelpFormatter(std::vector<HelpGroup> groups) : groups_(std::move(groups)) {}

  std::string make_help(const CLI::App* app, std::string name,
                        CLI::AppFormatMode mode) const override;
  std::string make_option(const CLI::Option* option, bool is_positional) const override;

 private:
  std::string Synopsis(const CLI::App& app) const;
  std::string Rules(const CLI::App& app) const;

  std::vector<HelpGroup> groups_;
};

}  // namespace player
