/*
 * Builds the help text of a CLI11 app: its description, a usage entry for each job group, the
 * options under their group headings, and the rules that follow from what the options need and
 * exclude. make_help joins the parts, and the running text in them is broken into lines by
 * Wrapped. Groups find their options by name, so an option whose group is not in groups_ gets no
 * entry under a heading, while Rules still looks at all the options the app returns.
 */
#include "player/help_formatter.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>
#include <sstream>

namespace player {

namespace {

// Where the options' descriptions start.
constexpr size_t kDescriptionColumn = 24;

// The words in lines of at most `width` columns, the first starting with `first`, the others
// with `rest`. A word longer than a line is left whole.
std::string Wrapped(const std::vector<std::string>& words, const std::string& first,
                    const std::string& rest, size_t width = HelpFormatter::kWidth) {
  std::string wrapped = first;
  size_t line_start = 0;
  // True while a line holds only its prefix. The first word then gets no extra space and never
  // causes a break, so an overlong word cannot leave an empty line before it.
  bool line_empty = true;
  for (const std::string& word : words) {
    // The prefix counts towards the width, and the 1 is the space before the word. At a width of
    // 20, a line of 14 columns still takes a word of 5 letters, but not one of 6.
    if (!line_empty && wrapped.size() - line_start + 1 + word.size() > width) {
      wrapped += "\n";
      line_start = wrapped.size();
      wrapped += rest;
      line_empty = true;
    }
    if (!line_empty) wrapped += ' ';
    wrapped += word;
    line_empty = false;
  }
  return wrapped + "\n";
}

std::string Wrapped(const std::string& text, const std::string& first, const std::string& rest) {
  std::istringstream words(text);
  // Splitting at whitespace means that line breaks and runs of spaces in the text come out as
  // single spaces.
  return Wrapped(std::vector<std::string>(std::istream_iterator<std::string>(words), {}), first,
                 rest);
}

// The option as it is written: its names, then its argument's.
std::string Written(const CLI::Option& option) {
  std::string written;
  for (const std::string& name : option.get_snames()) written += "-" + name + ", ";
  for (const std::string& name : option.get_lnames()) written += "--" + name + ", ";
  // Drops the separator after the last name, so "-o, --output, " becomes "-o, --output". The
  // option must have at least one name.
  written.resize(written.size() - 2);
  const std::string argument = option.get_type_name();
  return argument.empty() ? written : written + " " + argument;
}

// Usable only for options with a long name; the usage and rules refer to the first one if there
// are several.
std::string LongName(const CLI::Option& option) {
  return "--" + option.get_lnames().front();
}

// "a", "a or b", "a, b or c".
std::string Listed(const std::vector<const CLI::Option*>& options, const std::string& last) {
  std::string listed;
  for (size_t at = 0; at < options.size(); ++at) {
    if (at > 0) listed += at + 1 == options.size() ? " " + last + " " : ", ";
    listed += LongName(*options[at]);
  }
  return listed;
}

std::string Lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Whether the two exclude each other.
bool Exclusive(const CLI::Option& first, const CLI::Option& second) {
  // The set holds non-const pointers, so the lookup needs the cast; the option itself is not
  // changed.
  return first.get_excludes().contains(const_cast<CLI::Option*>(&second));
}

}  // namespace

std::string HelpFormatter::make_option(const CLI::Option* option, bool /*is_positional*/) const {
  const std::string written = "  " + Written(*option);
  const std::string indent(kDescriptionColumn, ' ');
  // At least two spaces must separate the option from its description. With the column at 24, an
  // option of up to 20 characters plus its indent of 2 shares the line; a longer one stands alone,
  // with the description starting on the next line.
  if (written.size() + 2 > kDescriptionColumn) {
    return written + "\n" + Wrapped(option->get_description(), indent, indent);
  }
  return Wrapped(option->get_description(),
                 written + std::string(kDescriptionColumn - written.size(), ' '), indent);
}

std::string HelpFormatter::Synopsis(const CLI::App& app) const {
  std::vector<std::string> together;
  for (const HelpGroup& group : groups_) {
    // These groups are not spelled out in the usage: one named "Output" appears as "[output
    // options]" at the end of each job's entry.
    if (group.with_every_job) together.push_back("[" + Lowered(group.name) + " options]");
  }
  std::string synopsis;
  for (const HelpGroup& group : groups_) {
    if (!group.job) continue;
    const std::vector<const CLI::Option*> options = app.get_options(
        [&](const CLI::Option* option) { return option->get_group() == group.name; });
    std::vector<std::string> items;
    // The options of the last item, when it is a choice of options that exclude each other.
    std::vector<const CLI::Option*> choice;
    for (size_t at = 0; at < options.size(); ++at) {
      const CLI::Option& option = *options[at];
      // The leading option stands without brackets, as the one that selects the job. It is not put
      // into the choice, so no later option can be joined to it.
      if (at == 0 && group.led_by_first) {
        items.push_back(Written(option));
        continue;
      }
      // An option joins the last item only if it excludes every option already in it. If a and b
      // exclude each other, and b and c do, but a and c do not, the result is "[a | b] [c]". Only
      // neighbours can join, so the order in which the options were added matters.
      if (!choice.empty() &&
          std::all_of(choice.begin(), choice.end(),
                      [&](const CLI::Option* chosen) { return Exclusive(*chosen, option); })) {
        // Inserts before the closing bracket of the last item.
        items.back().insert(items.back().size() - 1, " | " + Written(option));
      } else {
        items.push_back("[" + Written(option) + "]");
        choice.clear();
      }
      choice.push_back(&option);
    }
    // An item's words stay together on a line.
    items.insert(items.begin(), app.get_name());
    items.insert(items.end(), together.begin(), together.end());
    // Continuation lines start below the first item after the program name: 7 columns for "Usage:
    // ", then the name and a space, so 14 for a name of six letters.
    synopsis += Wrapped(items, synopsis.empty() ? "Usage: " : "       ",
                        std::string(7 + app.get_name().size() + 1, ' '));
  }
  return synopsis;
}

std::string HelpFormatter::Rules(const CLI::App& app) const {
  const std::vector<const CLI::Option*> all = app.get_options();
  // CLI11 keeps exclusions in sets of pointers, whose order depends on addresses. Sorting by
  // position in the app makes the text the same on every run.
  const auto in_order = [&all](std::vector<const CLI::Option*> options) {
    std::sort(options.begin(), options.end(), [&all](const CLI::Option* a, const CLI::Option* b) {
      return std::find(all.begin(), all.end(), a) < std::find(all.begin(), all.end(), b);
    });
    return options;
  };
  std::string rules;
  for (const CLI::Option* needed : all) {
    std::vector<const CLI::Option*> needing;
    for (const CLI::Option* option : all) {
      // Collected by the option that is needed, so that several options with the same need share
      // one sentence.
      if (option->get_needs().contains(const_cast<CLI::Option*>(needed))) needing.push_back(option);
    }
    if (needing.empty()) continue;
    rules += Wrapped(Listed(needing, "and") + (needing.size() == 1 ? " needs " : " need ") +
                         LongName(*needed) + ".",
                     "  ", "    ");
  }
  // Each pair that excludes each other is said once, beside the option of the most such
  // pairs still to say.
  std::map<const CLI::Option*, std::vector<const CLI::Option*>> exclusions;
  for (const CLI::Option* option : all) {
    for (const CLI::Option* other : option->get_excludes()) exclusions[option].push_back(other);
  }
  // If a excludes b and c, the counts are 2, 1 and 1, so one sentence about a covers both pairs.
  // On a tie the option added first wins, because the comparison is strict.
  for (;;) {
    const CLI::Option* most = nullptr;
    for (const CLI::Option* option : all) {
      if (exclusions[option].size() > (most ? exclusions[most].size() : 0)) most = option;
    }
    if (most == nullptr) break;
    const std::vector<const CLI::Option*> others = in_order(exclusions[most]);
    rules +=
        Wrapped(LongName(*most) + " cannot go with " + Listed(others, "or") + ".", "  ", "    ");
    // CLI11 records an exclusion on both options, so the mirrored entries must go too, or the pair
    // would be said again from the other side. Each round empties at least one list, which ends
    // the loop.
    for (const CLI::Option* other : others) {
      std::erase(exclusions[other], most);
    }
    exclusions[most].clear();
  }
  return rules;
}

// The name and mode passed in are not used; the usage takes the program name from the app itself.
std::string HelpFormatter::make_help(const CLI::App* app, std::string /*name*/,
                                     CLI::AppFormatMode /*mode*/) const {
  std::string help = Wrapped(app->get_description(), "", "") + "\n" + Synopsis(*app);
  for (const HelpGroup& group : groups_) {
    help += "\n" + group.name + ":\n";
    for (const CLI::Option* option : app->get_options(
             [&](const CLI::Option* option) { return option->get_group() == group.name; })) {
      help += make_option(option, false);
    }
  }
  return help + "\nRules:\n" + Rules(*app);
}

}  // namespace player
