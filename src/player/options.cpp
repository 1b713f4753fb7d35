/*
 * Turns the command line into an Options value in three steps: the options are declared with
 * checks of their own values, then tied together by exclusions and needs, then parsed. What the
 * parser cannot express, such as a limit that depends on two options, is tested after the parse.
 * Whatever stops the player early leaves through a catch block that sets the exit code and returns
 * nothing, so a returned Options has passed every check here.
 */
#include "player/options.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <vector>

#include "own_intro/cp437_text.h"
#include "player/help_formatter.h"
#include "player/option_checks.h"
#include "player/own_intro_options.h"
#include "player/record/record.h"
#include "player/record/recording_files.h"

namespace player {

namespace {

// The groups --help shows the options in, in its order.
constexpr const char* kPlayGroup = "Play";
constexpr const char* kRecordGroup = "Record";
// The Help group must stay last, because ParseOptions takes its name with back() for --help and
// --version.
const std::vector<HelpGroup> kHelpGroups = {
    {.name = kPlayGroup, .job = true},
    {.name = kRecordGroup, .job = true, .led_by_first = true},
    {.name = kOwnArtGroup, .with_every_job = true},
    {.name = kDosProgramGroup, .job = true, .led_by_first = true},
    {.name = "Help"},
};

}  // namespace

std::optional<Options> ParseOptions(int argc, char** argv, int& exit_code) {
  Options options;
  CLI::App app{"flumox96: the text-mode intro of the Flumox 96 art pack, on a model VGA PC",
               "flumox96"};
  app.formatter(std::make_shared<HelpFormatter>(kHelpGroups));
  app.set_version_flag("--version", "flumox96 " FLUMOX_VERSION);
  app.get_help_ptr()->group(kHelpGroups.back().name);
  app.get_version_ptr()->group(kHelpGroups.back().name);
  // The parser writes through references to these locals and to `options`, so they must live until
  // parse() returns; they hold their defaults until then.
  bool window = false;
  bool terminal = false;
  auto* window_flag =
      app.add_flag("--window", window, "Play in a window (the default when there is a display)")
          ->group(kPlayGroup);
  auto* terminal_flag =
      app.add_flag("--terminal", terminal, "Play in the terminal")->group(kPlayGroup);
  auto* scale = app.add_option("--scale", options.scale,
                               "The window's starting size, in multiples of 720x540 (default 2); "
                               "Alt-Enter toggles full screen")
                    ->type_name("N")
                    ->transform(WholeNumber("a window size", 1, 8))
                    ->group(kPlayGroup);
  auto* fullscreen =
      app.add_flag("--fullscreen", options.fullscreen, "Start the window full screen")
          ->group(kPlayGroup);
  bool no_blend = false;
  auto* no_blend_flag =
      app.add_flag("--no-blend", no_blend,
                   "On a display of another rate than 70 Hz, show the latest frame at each "
                   "refresh instead of the mean of the display frames over it")
          ->group(kPlayGroup);
  const std::string record_help =
      "Record instead of playing, in virtual time: PNG frames into a folder (PATH/), or a " +
      RecordingFilesText() + " file (video through ffmpeg)";
  // An empty path is refused because an empty record_path means further down that nothing is
  // recorded.
  auto* record = app.add_option("--record", options.record_path, record_help)
                     ->type_name("PATH")
                     ->check(NonEmptyPath())
                     ->group(kRecordGroup);
  auto* fps = app.add_option("--fps", options.fps,
                             "Frames resampled to this rate instead of the display's 70.086 Hz, "
                             "from 1 to 1000 (a GIF's own is 20, and it takes at most 50)")
                  ->type_name("RATE")
                  ->check(FrameRate())
                  ->group(kRecordGroup);
  auto* key_at = app.add_option("--key-at", options.key_at_seconds,
                                "A key is pressed at this virtual time (default 4)")
                     ->type_name("SECONDS")
                     ->check(Seconds())
                     ->group(kRecordGroup);
  // The field is optional because 0 is a valid time and could not also stand for "not given";
  // --key-at needs no such mark, as it has a default.
  auto* break_at = app.add_option("--break-at", options.break_at_seconds,
                                  "Ctrl-Break is pressed at this virtual time")
                       ->type_name("SECONDS")
                       ->check(Seconds())
                       ->group(kRecordGroup);
  auto* trace = app.add_option("--trace", options.trace_path,
                               "Write every port access as CSV, playing or recording (time in "
                               "dots, scan line, dot, port, R/W, value, count); what the model "
                               "PC does not know is marked R?, W? or I?")
                    ->type_name("FILE")
                    ->check(NonEmptyPath())
                    ->group(kRecordGroup);
  auto* make_com = AddOwnIntroOptions(app, options.own_intro);
  // An option the chosen job would not use is refused rather than silently passed over.
  make_com->excludes(window_flag)->excludes(terminal_flag)->excludes(record)->excludes(trace);
  // Both options still go with neither --window nor --terminal given, as a window may then be
  // opened.
  for (CLI::Option* window_option : {scale, fullscreen}) {
    window_option->excludes(terminal_flag)->excludes(record)->excludes(make_com);
  }
  window_flag->excludes(terminal_flag);
  // An exclusion works in both directions in CLI11, so the order of the two options on the command
  // line does not matter.
  record->excludes(window_flag)->excludes(terminal_flag);
  // A need works one way: --key-at without --record is an error, while --record stands alone.
  // --trace has no such need, since it also works when playing.
  key_at->needs(record);
  break_at->needs(record);
  fps->needs(record);
  // The terminal always shows the resampled pictures: its cells cannot take a frame's dots.
  no_blend_flag->excludes(record)->excludes(make_com)->excludes(terminal_flag);

  try {
    app.parse(argc, argv);
    // This waits for the whole parse because --fps may come before --record. A rate of 60 passes
    // FrameRate(), but is refused here for a GIF, which takes at most 50. The ValidationError is a
    // ParseError, so the last handler below reports it like the parser's own errors.
    if (options.fps && *options.fps > kHighestGifRate && RecordsGif(options.record_path)) {
      throw CLI::ValidationError("--fps",
                                 RateRefusal(fps->as<std::string>(), "a GIF", kHighestGifRate));
    }
  } catch (const CLI::CallForHelp& help) {
    // Help and version requests derive from ParseError too, so their handlers must come first, or
    // they would be reported as usage errors. exit() prints the text and returns 0.
    exit_code = app.exit(help);
    return std::nullopt;
  } catch (const CLI::CallForVersion& version) {
    exit_code = app.exit(version);
    return std::nullopt;
  } catch (const CLI::ParseError& error) {
    std::fprintf(stderr, "flumox96: %s\n", own_intro::Printable(error.what()).c_str());
    exit_code = kExitUsage;
    return std::nullopt;
  }
  options.blend = !no_blend;
  // At most one of these three assignments applies, since the exclusions refuse any two together;
  // with none, the output stays kAutomatic.
  if (window) options.output = Output::kWindow;
  if (terminal) options.output = Output::kTerminal;
  if (!options.record_path.empty()) options.output = Output::kRecord;
  return options;
}

}  // namespace player
