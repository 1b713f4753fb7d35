// FLUMOX.COM in DOSBox against the same program on the model PC. The DOSBox runs come from
// dosbox_session (the test fixtures): screenshots, a video of every frame and the exit code.
//
// From the first frame with bars to the mode set before the credits, every frame of the
// video must be the model's frame at the same distance from that first frame: every pixel,
// with the colour of each scan line as the model had it and each character as DOSBox draws
// it. The credits depend on the calibrated waits, which the two machines measure with their
// own clocks: there every scan line must show one of the model's credit steps, in order, and
// the steps must take as long as on the model within a small tolerance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "helpers/required_programs.h"
#include "intro/intro_sequence.h"
#include "lost_frames.h"
#include "own_intro/dos_program.h"
#include "own_intro/intro_blocks_in_place.h"
#include "own_intro/intro_data.h"
#include "own_intro/read_file.h"
#include "platform/emulated/machine/machine.h"
#include "text_screen.h"
#include "video_reader.h"

namespace dos_test {
namespace {

// Every test here reads what a DOSBox session left, and a session needs these: without
// them the sessions are skipped, and so is every test.
const testing::Environment* const kRequiredPrograms = testing::AddGlobalTestEnvironment(
    new testing_support::RequiredPrograms({"dosbox", "Xvfb", "xdotool", "xset", "xmodmap"}));

using platform::emulated::DotClock;
using platform::emulated::Frame;
using platform::emulated::kDotsPerFrame;
using platform::emulated::Machine;

constexpr int kWarmUpAndFadeInFrames = 10 + 63;
// Row 20, columns 8 to 73, counted from 0.
constexpr int kScrollerRow = 19;
constexpr int kScrollerFirst = 7;
constexpr int kScrollerLast = 72;
// A credit step that takes a few per cent longer or shorter is a wait that is off by that
// much; one frame more or less is where the beam happens to be.
constexpr double kCreditsPaceTolerance = 0.03;

std::string ReadText(const std::string& path) {
  std::ifstream file(path);
  std::string text((std::istreambuf_iterator<char>(file)), {});
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

struct Session {
  std::string folder;
  std::optional<Font> font;
  std::string error;
  // The blocks of art and words of the program DOSBox ran, which the model runs with too;
  // empty for the built program's own.
  std::vector<uint8_t> blocks;
  // The font of the art, which both show until the mode set before the credits.
  std::optional<Font> art_font;
  // The row the message runs on, counted from 0.
  int message_row = assets::kDefaultMessageRow - 1;

  explicit Session(const std::string& path, const std::string& program = "") : folder(path) {
    const std::optional<Image> charset = ReadPng(folder + "/charset.png");
    if (!charset) {
      error = "no charset screenshot in " + folder;
      return;
    }
    font = Font::FromCharsetScreen(*charset, error);
    if (!program.empty()) {
      try {
        const std::vector<uint8_t> file = own_intro::ReadFileBytes(program, 0x10000);
        const own_intro::DosProgram parts = own_intro::SplitDosProgram(file, program);
        blocks.assign(parts.blocks.begin(), parts.blocks.end());
        const own_intro::IntroData data = own_intro::DecodeBlocks(blocks.data());
        if (data.font) art_font = Font::FromGlyphs(data.font->data());
        message_row = data.message_row - 1;
      } catch (const std::exception& failure) {
        error = failure.what();
      }
    }
  }
  // The font DOSBox shows the art in, and the model's for it.
  const Font& ArtFont() const { return art_font ? *art_font : *font; }
  const Font& ModelArtFont(const Font& model_font) const {
    return art_font ? *art_font : model_font;
  }
  std::optional<Image> Screenshot(const std::string& name) const {
    return ReadPng(folder + "/" + name + ".png");
  }
};

// Ends a model run from inside its frame sink.
struct StopRun {};
struct AnalysisError {
  std::string what;
};

bool HasRaster(const Frame& frame) {
  return std::any_of(frame.line_colours.begin(), frame.line_colours.end(),
                     [](const auto& colours) { return colours[0] != 0; });
}

// What the normal run shows, compared frame by frame with the model.
struct NormalRun {
  std::string error;
  int model_exit_code = -1;
  int aligned_video_frame = -1;  // the video's first frame with bars
  int main_display_end = -1;     // frames after the first one with bars: the key's effect
  int frames_compared = 0;       // from the first frame with bars through the mode set
  std::string first_difference;  // in those frames
  int palette_shift = 0;         // scan lines between the palette writes of the two
  std::map<std::string, int> screenshot_frames;  // frames after the first one with bars
  // Credits.
  std::vector<Cells> credit_steps;  // the model's text after each step, in order
  std::array<uint32_t, 16> credit_colours{};
  std::string credits_difference;
  // The model's steps as they show on a scan line of the last row they change, and the
  // steps that the video showed on the same line.
  std::vector<int> watched_steps;
  std::vector<int> video_watched_steps;
  int model_step_frames = 0;  // from the first step to the last, on that line
  int video_step_frames = 0;
  std::optional<Image> final_screen;
  uint16_t cursor_cell = 0;  // where the program left the cursor
  int cursor_first_line = 0;
  int cursor_last_line = 0;
};

const Session& NormalSession() {
  static const Session kSession(FLUMOX_DOSBOX_NORMAL_RUN);
  return kSession;
}

const Session& OwnSession() {
  static const Session kSession(FLUMOX_DOSBOX_OWN_RUN, FLUMOX_DOSBOX_OWN_PROGRAM);
  return kSession;
}

const Session& BreakSession() {
  static const Session kSession(FLUMOX_DOSBOX_BREAK_RUN);
  return kSession;
}

// The first run compares the model, run without a key, frame by frame with the video until
// the two differ, which is where the key reached DOSBox.
void FindMainDisplayEnd(const Session& session, const Font& model_font, NormalRun& run) {
  const own_intro::IntroBlocksInPlace blocks(session.blocks);
  Machine machine;
  VideoReader video(session.folder + "/run.avi");
  Image picture;
  std::optional<Cells> before;
  std::optional<bool> blink_before;
  uint64_t first_raster = 0;
  machine.SetFrameSink([&](const Frame& frame) {
    const ModelFrame model =
        RecordFrame(frame, before.value_or(frame.cells), blink_before.value_or(frame.blink_enabled),
                    session.ModelArtFont(model_font));
    before = frame.cells;
    blink_before = frame.blink_enabled;
    if (run.aligned_video_frame < 0) {
      if (!HasRaster(frame)) return;
      first_raster = frame.number;
      while (video.Next(picture)) {
        int shift = 0;
        if (CompareFrame(picture, session.ArtFont(), model, shift).empty()) {
          run.aligned_video_frame = video.FramesRead() - 1;
          return;
        }
      }
      throw AnalysisError{"no frame of the video is the model's first frame with bars"};
    }
    if (!video.Next(picture)) throw AnalysisError{"the video ends in the main display"};
    int shift = 0;
    run.first_difference = CompareFrame(picture, session.ArtFont(), model, shift);
    if (!run.first_difference.empty()) {
      run.main_display_end = static_cast<int>(frame.number - first_raster);
      throw StopRun{};
    }
  });
  try {
    platform::emulated::RunProgram(machine, &intro::IntroSequence);
  } catch (const StopRun&) {
  }
}

// Compares the credits. The model's steps are its text at each frame that ended with new
// text, and the video's frames that follow must show them in order and at the model's pace.
void CompareCredits(const Session& session, const std::vector<ModelFrame>& credits,
                    VideoReader& video, NormalRun& run) {
  Image picture;
  for (const ModelFrame& model : credits) {
    if (run.credit_steps.empty() || run.credit_steps.back() != model.after) {
      run.credit_steps.push_back(model.after);
    }
  }
  run.credit_colours = credits.back().colours[0];

  // The scan line watched for the pace: the middle of the last row the steps change.
  int watched_row = 0;
  for (int row = 0; row < kRows; ++row) {
    for (size_t step = 1; step < run.credit_steps.size(); ++step) {
      const auto begin = static_cast<size_t>(row) * kColumns * 2;
      if (!std::equal(run.credit_steps[step].begin() + begin,
                      run.credit_steps[step].begin() + begin + kColumns * 2,
                      run.credit_steps[step - 1].begin() + begin)) {
        watched_row = row;
      }
    }
  }
  const int watched_line = watched_row * kCellHeight + kCellHeight / 2;
  // Steps that look alike on that line count as one: the first of them stands for all.
  const auto dots = [&](const Cells& cells, int column) {
    const size_t cell = (static_cast<size_t>(watched_row) * kColumns + column) * 2;
    const uint16_t row = session.font->Row(cells[cell], watched_line % kCellHeight);
    std::array<uint32_t, kCellWidth> colours{};
    for (int dot = 0; dot < kCellWidth; ++dot) {
      const int colour = (row >> (kCellWidth - 1 - dot)) & 1 ? cells[cell + 1] & 0x0F
                                                             : (cells[cell + 1] >> 4) & 0x07;
      colours[dot] = run.credit_colours[colour];
    }
    return colours;
  };
  const auto step_looking_like =
      [&](const std::array<std::array<uint32_t, kCellWidth>, kColumns>& line) {
        for (size_t step = 0; step < run.credit_steps.size(); ++step) {
          bool alike = true;
          for (int column = 0; column < kColumns && alike; ++column) {
            alike = dots(run.credit_steps[step], column) == line[column];
          }
          if (alike) return static_cast<int>(step);
        }
        return -1;
      };
  for (size_t step = 0; step < run.credit_steps.size(); ++step) {
    std::array<std::array<uint32_t, kCellWidth>, kColumns> line{};
    for (int column = 0; column < kColumns; ++column)
      line[column] = dots(run.credit_steps[step], column);
    if (step_looking_like(line) == static_cast<int>(step))
      run.watched_steps.push_back(static_cast<int>(step));
  }
  std::map<int, int> model_first_frame;  // step, frame index in the credits
  for (size_t index = 0; index < credits.size(); ++index) {
    std::array<std::array<uint32_t, kCellWidth>, kColumns> line{};
    for (int column = 0; column < kColumns; ++column) {
      const Cells* drawn = credits[index].DrawnCells(watched_line, column);
      if (drawn == nullptr) throw AnalysisError{"the model drew neither text in its credits"};
      line[column] = dots(*drawn, column);
    }
    const int step = step_looking_like(line);
    if (step >= 0 && !model_first_frame.count(step))
      model_first_frame[step] = static_cast<int>(index);
  }
  if (model_first_frame.empty()) throw AnalysisError{"the model's credits show no step"};
  run.model_step_frames = model_first_frame.rbegin()->second - model_first_frame.begin()->second;

  // The video's credit frames, to its end: each scan line must show a step no earlier than
  // it showed in the frame before, or, where the beam drew it while the row was being
  // written, that step in some cells and the next in the others. The mode set has made the
  // cursor visible again.
  std::vector<int> line_step(kHeight, 0);
  std::map<int, int> video_first_frame;
  const int last_step = static_cast<int>(run.credit_steps.size()) - 1;
  for (int index = 0; video.Next(picture) && run.credits_difference.empty(); ++index) {
    for (int line = 0; line < kHeight; ++line) {
      const int cell_line = line % kCellHeight;
      const bool cursor_line =
          cell_line >= run.cursor_first_line && cell_line <= run.cursor_last_line;
      const auto cell_shows = [&](int step, int column) {
        const Cells& cells = run.credit_steps[step];
        const size_t cell = (static_cast<size_t>(line / kCellHeight) * kColumns + column) * 2;
        return CellLineMatches(picture, *session.font, line, column, cells[cell], cells[cell + 1],
                               run.credit_colours, cursor_line);
      };
      const auto shows = [&](int step, int next) {
        for (int column = 0; column < kColumns; ++column) {
          if (!cell_shows(step, column) && (next > last_step || !cell_shows(next, column))) {
            return false;
          }
        }
        return true;
      };
      int step = line_step[line];
      while (step <= last_step && !shows(step, step) &&
             (!shows(step, step + 1) || (step < last_step && shows(step + 1, step + 1)))) {
        ++step;
      }
      if (step > last_step) {
        run.credits_difference = "credits frame " + std::to_string(index) + ", scan line " +
                                 std::to_string(line) + " shows none of the model's steps";
        break;
      }
      line_step[line] = step;
    }
    const int watched = line_step[watched_line];
    if (!video_first_frame.count(watched)) video_first_frame[watched] = index;
  }
  for (const auto& [step, frame] : video_first_frame) run.video_watched_steps.push_back(step);
  if (!video_first_frame.empty()) {
    run.video_step_frames = video_first_frame.rbegin()->second - video_first_frame.begin()->second;
  }
}

// In the second run the model gets its key in the same pass of the main display as DOSBox
// did, and the whole run is compared.
void CompareWholeRun(const Session& session, const Font& model_font, NormalRun& run) {
  const own_intro::IntroBlocksInPlace blocks(session.blocks);
  Machine machine;
  VideoReader video(session.folder + "/run.avi");
  std::map<std::string, Image> screenshots;
  for (const char* name : {"main-1", "main-2"}) {
    if (std::optional<Image> image = session.Screenshot(name)) screenshots[name] = *image;
  }
  Image picture;
  std::optional<Cells> before;
  std::optional<bool> blink_before;
  std::optional<uint64_t> first_raster;
  std::optional<DotClock> mode_set;
  std::vector<ModelFrame> credits;

  // The key that ended DOSBox's main display came during the pass whose second frame first
  // differed; the model's comes at the start of that pass.
  bool key_sent = false;
  machine.SetSyncHandler([&](DotClock now) {
    if (!key_sent && first_raster &&
        now >= (*first_raster + run.main_display_end - 1) * kDotsPerFrame) {
      machine.PressKey(platform::emulated::scan_code::kSpace);
      key_sent = true;
    }
  });
  machine.SetInterruptObserver([&](uint8_t number, const platform::Registers& registers) {
    if (number == 0x10 && registers.ax == 0x0003 && !mode_set) mode_set = machine.Now();
  });
  machine.SetFrameSink([&](const Frame& frame) {
    // The frame in which the mode is set is the last one drawn without a wait in between, and
    // the last one in the art's font.
    const bool in_credits = mode_set && frame.completed_at > *mode_set + kDotsPerFrame;
    ModelFrame model =
        RecordFrame(frame, before.value_or(frame.cells), blink_before.value_or(frame.blink_enabled),
                    in_credits ? model_font : session.ModelArtFont(model_font));
    before = frame.cells;
    blink_before = frame.blink_enabled;
    if (!first_raster) {
      if (!HasRaster(frame)) return;
      first_raster = frame.number;
      for (int skipped = 0; skipped < run.aligned_video_frame; ++skipped) video.Next(picture);
    }
    if (in_credits) {
      credits.push_back(std::move(model));
      return;
    }
    if (!video.Next(picture)) throw AnalysisError{"the video ends before the credits"};
    const int offset = static_cast<int>(frame.number - *first_raster);
    ++run.frames_compared;
    if (run.first_difference.empty()) {
      run.first_difference = CompareFrame(picture, session.ArtFont(), model, run.palette_shift);
      if (!run.first_difference.empty()) {
        run.first_difference = "frame " + std::to_string(offset) + " after the first with bars, " +
                               run.first_difference;
      }
    }
    for (const auto& [name, screenshot] : screenshots) {
      if (!run.screenshot_frames.count(name) && SamePicture(picture, screenshot)) {
        run.screenshot_frames[name] = offset;
      }
    }
    // The fade-in halfway, at level 31, is saved as a picture for people to look at.
    if (offset == 10 + 31) WritePng(session.folder + "/fade-in.png", picture);
  });
  run.model_exit_code = platform::emulated::RunProgram(machine, &intro::IntroSequence);
  run.cursor_cell = machine.GetCrtc().cursor_location;
  run.cursor_first_line = machine.GetCrtc().cursor_start;
  run.cursor_last_line = machine.GetCrtc().cursor_end;

  if (credits.empty()) throw AnalysisError{"the model shows no credits"};
  CompareCredits(session, credits, video, run);
}

NormalRun AnalyseNormalRun(const Session& session) {
  NormalRun result;
  if (!session.font || !session.error.empty()) {
    result.error = session.error;
    return result;
  }
  const Font model_font = Font::Model();
  try {
    FindMainDisplayEnd(session, model_font, result);
    if (result.main_display_end < kWarmUpAndFadeInFrames) {
      result.error =
          "the video differs from the model " + std::to_string(result.main_display_end) +
          " frames after the first with bars, before the main display: " + result.first_difference;
      return result;
    }
    result.first_difference.clear();
    CompareWholeRun(session, model_font, result);
  } catch (const AnalysisError& failure) {
    result.error = failure.what;
  }
  result.final_screen = session.Screenshot("final");
  return result;
}

// The program as built, and one made by flumox96 --make-com with art and words of its own.
enum class Program { kBuilt, kOwn };

void PrintTo(Program program, std::ostream* stream) {
  *stream << (program == Program::kBuilt ? "FLUMOX.COM" : "own program");
}

class DosboxRunTest : public testing::TestWithParam<Program> {
 protected:
  static const Session& RunSession() {
    return GetParam() == Program::kBuilt ? NormalSession() : OwnSession();
  }
  static const NormalRun& Run() {
    if (GetParam() == Program::kBuilt) {
      static const NormalRun kBuilt = AnalyseNormalRun(NormalSession());
      return kBuilt;
    }
    static const NormalRun kOwn = AnalyseNormalRun(OwnSession());
    return kOwn;
  }
};

INSTANTIATE_TEST_SUITE_P(Built, DosboxRunTest, testing::Values(Program::kBuilt));
INSTANTIATE_TEST_SUITE_P(Own, DosboxRunTest, testing::Values(Program::kOwn));

TEST_P(DosboxRunTest, EndsWithExitCode0AndLeavesTheKeyWaiting) {
  EXPECT_EQ(ReadText(RunSession().folder + "/exit-code"), "0");
  EXPECT_EQ(ReadText(RunSession().folder + "/key-left"), "yes");
}

TEST_P(DosboxRunTest, EveryFrameIsTheModelsFromTheFirstBarsToTheCredits) {
  const NormalRun& run = Run();
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(run.model_exit_code, 0);
  EXPECT_EQ(run.first_difference, "");
  // The frames compared span the warm-up, the fade-in, at least one pass of the main display
  // and the 73 frames of the fade-out.
  EXPECT_GE(run.frames_compared, kWarmUpAndFadeInFrames + 2 + 73);
  std::cout << "compared " << run.frames_compared << " frames from video frame "
            << run.aligned_video_frame << "; the key ended the main display "
            << run.main_display_end - kWarmUpAndFadeInFrames
            << " frames after it began; palette writes after the wait landed up to "
            << run.palette_shift << " scan lines apart\n";
}

TEST_P(DosboxRunTest, NoFrameIsLostInAnyPhaseAndEveryBarIsDrawnLineByLine) {
  const Session& session = RunSession();
  ASSERT_TRUE(session.font) << session.error;
  const own_intro::IntroBlocksInPlace blocks(session.blocks);
  const LostFrames counts = CountLostFrames(session.folder + "/run.avi", session.ArtFont(),
                                            ScreenWithTheFirstBars(), session.message_row);
  ASSERT_EQ(counts.error, "");
  for (const PhaseFrames& phase : counts.phases) {
    EXPECT_EQ(phase.lost, 0) << phase.name;
    EXPECT_EQ(phase.coarse, 0) << phase.name;
    std::cout << phase.name << ": " << phase.shown << " frames with bars, " << phase.lost
              << " lost, " << phase.coarse << " drawn coarsely\n";
  }
}

TEST_P(DosboxRunTest, ScreenshotsOfTheMainDisplayAreFramesOfTheRun) {
  const NormalRun& run = Run();
  ASSERT_EQ(run.error, "");
  for (const char* name : {"main-1", "main-2"}) {
    ASSERT_TRUE(run.screenshot_frames.count(name)) << name << " is no frame of the video";
    const int offset = run.screenshot_frames.at(name);
    EXPECT_GE(offset, kWarmUpAndFadeInFrames) << name;
    EXPECT_LT(offset, run.main_display_end) << name;
  }
}

TEST_P(DosboxRunTest, CreditsShowTheModelsStepsAtItsPace) {
  const NormalRun& run = Run();
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(run.credits_difference, "");
  EXPECT_EQ(run.video_watched_steps, run.watched_steps);
  const double tolerance = std::max(1.0, kCreditsPaceTolerance * run.model_step_frames);
  EXPECT_NEAR(run.video_step_frames, run.model_step_frames, tolerance);
  std::cout << "credit steps: " << run.credit_steps.size() << ", from the first to the last "
            << run.video_step_frames << " frames in DOSBox, " << run.model_step_frames
            << " on the model\n";
}

// The first place where a screen differs from the model's last credit step, empty if none.
std::string DifferenceFromTheLastCreditStep(const NormalRun& run, const Image& screen,
                                            const Font& font) {
  const Cells& cells = run.credit_steps.back();
  for (int line = 0; line < kHeight; ++line) {
    for (int column = 0; column < kColumns; ++column) {
      const bool cursor = (line / kCellHeight) * kColumns + column == run.cursor_cell &&
                          line % kCellHeight >= run.cursor_first_line &&
                          line % kCellHeight <= run.cursor_last_line;
      const size_t cell = (static_cast<size_t>(line / kCellHeight) * kColumns + column) * 2;
      if (!CellLineMatches(screen, font, line, column, cells[cell], cells[cell + 1],
                           run.credit_colours, cursor)) {
        return "scan line " + std::to_string(line) + ", column " + std::to_string(column);
      }
    }
  }
  return "";
}

TEST_P(DosboxRunTest, FinalScreenIsTheModelsLastCreditStep) {
  const NormalRun& run = Run();
  ASSERT_EQ(run.error, "");
  ASSERT_TRUE(run.final_screen);
  ASSERT_FALSE(run.credit_steps.empty());
  EXPECT_EQ(DifferenceFromTheLastCreditStep(run, *run.final_screen, *RunSession().font), "");
}

// Started where the BIOS says the display is in monochrome mode 7 (MONO.COM), the program
// ends its show with the mode set to mode 3 all the same, and the credits come on the screen
// as after a colour start.
TEST(DosboxMonoTest, CreditsShowAfterAMonochromeStart) {
  const Session mono(FLUMOX_DOSBOX_MONO_RUN);
  ASSERT_TRUE(mono.font) << mono.error;
  EXPECT_EQ(ReadText(mono.folder + "/exit-code"), "0");
  const std::optional<Image> screen = mono.Screenshot("final");
  ASSERT_TRUE(screen);
  const NormalRun run = AnalyseNormalRun(NormalSession());
  ASSERT_EQ(run.error, "");
  ASSERT_FALSE(run.credit_steps.empty());
  EXPECT_EQ(DifferenceFromTheLastCreditStep(run, *screen, *mono.font), "");
}

// The screen FLUMOX.COM leaves after a Ctrl-Break during the main display, against the
// model's: the same apart from the scroller's text, which depends on when the break came.
// Colour 0 keeps the last scan line's colour of the last raster output, which depends on
// where the bars stood: it is taken from the screen, from the bottom left cell's ninth dot,
// which shows the background of every character but the line-drawing ones.
LineColours BreakColours(const Image& screen, const Frame& model) {
  LineColours colours = model.line_colours;
  for (auto& line : colours) line[0] = screen.Pixel(kCellWidth - 1, kHeight - 1);
  return colours;
}

std::string CompareBreakScreen(const Image& screen, const Font& font, const Frame& model) {
  const uint8_t corner = model.cells[(kRows - 1) * kColumns * 2];
  if ((model.cells[(kRows - 1) * kColumns * 2 + 1] & 0x70) != 0 ||
      (corner >= 0xC0 && corner <= 0xDF)) {
    return "no colour 0 to read in the bottom left cell";
  }
  const LineColours colours = BreakColours(screen, model);
  for (int line = 0; line < kHeight; ++line) {
    for (int column = 0; column < kColumns; ++column) {
      if (line / kCellHeight == kScrollerRow && column >= kScrollerFirst &&
          column <= kScrollerLast) {
        continue;
      }
      const size_t cell = (static_cast<size_t>(line / kCellHeight) * kColumns + column) * 2;
      if (!CellLineMatches(screen, font, line, column, model.cells[cell], model.cells[cell + 1],
                           colours[line])) {
        return "scan line " + std::to_string(line) + ", column " + std::to_string(column);
      }
    }
  }
  return "";
}

TEST(DosboxBreakTest, CtrlBreakEndsWithCode255AndACaretCAsOnTheModel) {
  const Session& session = BreakSession();
  ASSERT_TRUE(session.font) << session.error;
  EXPECT_EQ(ReadText(session.folder + "/exit-code"), "255");
  // The runtime empties the keyboard buffer before it writes ^C.
  EXPECT_EQ(ReadText(session.folder + "/key-left"), "no");
  const std::optional<Image> screen = session.Screenshot("final");
  ASSERT_TRUE(screen);

  // The BIOS leaves a zero key after a break, which may end the main display before the
  // next scroller write; so the palette is the main display's or that of the first or
  // second fade-out frame, as the scroller's rhythm of one write in three passes has it.
  // Breaks in three passes in a row give the model's three screens.
  std::vector<std::string> differences;
  Frame still;
  for (int pass = 0; pass < 3 && differences.size() == static_cast<size_t>(pass); ++pass) {
    Machine machine;
    machine.ScheduleCtrlBreak(*platform::emulated::DotsFromSeconds(4) + pass * 2 * kDotsPerFrame);
    ASSERT_EQ(platform::emulated::RunProgram(machine, &intro::IntroSequence), 255);
    machine.RenderStill(still);
    const std::string difference = CompareBreakScreen(*screen, *session.font, still);
    if (!difference.empty()) differences.push_back(difference);
  }
  ASSERT_LT(differences.size(), 3u) << "unlike each of the model's screens, at: " << differences[0]
                                    << "; " << differences[1] << "; " << differences[2];

  const LineColours colours = BreakColours(*screen, still);
  const auto shows = [&](int column, uint8_t character, uint8_t attribute) {
    for (int line = kScrollerRow * kCellHeight; line < (kScrollerRow + 1) * kCellHeight; ++line) {
      if (!CellLineMatches(*screen, *session.font, line, column, character, attribute,
                           colours[line])) {
        return false;
      }
    }
    return true;
  };
  int caret = -1;
  int model_caret = -1;
  for (int column = kScrollerFirst; column < kScrollerLast; ++column) {
    const size_t cell = (kScrollerRow * kColumns + column) * 2;
    if (still.cells[cell] == '^' && still.cells[cell + 2] == 'C') model_caret = column;
    for (uint8_t foreground = 1; foreground < 16; ++foreground) {
      const auto attribute = static_cast<uint8_t>((still.cells[cell + 1] & 0xF0) | foreground);
      if (shows(column, '^', attribute) && shows(column + 1, 'C', attribute)) caret = column;
    }
  }
  ASSERT_GE(model_caret, 0) << "the model shows no ^C";
  EXPECT_GE(caret, 0) << "DOSBox shows no ^C on row 20";
  std::cout << "the model's screen after a break in pass " << differences.size()
            << " of three; ^C at column " << caret + 1 << " in DOSBox, " << model_caret + 1
            << " on the model\n";
}

// Whether the screen shows the text in one row from some column on, lit dots where the font
// has them and dark ones elsewhere: DOS writes it light grey on black.
bool ShowsText(const Image& screen, const Font& font, const std::string& text) {
  const auto cell_shows = [&](int row, int column, uint8_t character) {
    for (int line = 0; line < kCellHeight; ++line) {
      const uint16_t bits = font.Row(character, line);
      for (int dot = 0; dot < kCellWidth; ++dot) {
        const bool lit = screen.Pixel(column * kCellWidth + dot, row * kCellHeight + line) != 0;
        if (lit != ((bits >> (kCellWidth - 1 - dot) & 1) != 0)) return false;
      }
    }
    return true;
  };
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column + static_cast<int>(text.size()) <= kColumns; ++column) {
      size_t at = 0;
      while (at < text.size() &&
             cell_shows(row, column + static_cast<int>(at), static_cast<uint8_t>(text[at]))) {
        ++at;
      }
      if (at == text.size()) return true;
    }
  }
  return false;
}

// With less memory than the program keeps beside its segment (LOWMEM.COM holds the rest), it
// says so and ends before it touches the screen or the palette.
TEST(DosboxLowMemoryTest, SaysNotEnoughMemoryAndEndsWithCode8) {
  const Session session(FLUMOX_DOSBOX_LOW_MEMORY_RUN);
  ASSERT_TRUE(session.font) << session.error;
  EXPECT_EQ(ReadText(session.folder + "/exit-code"), "8");
  const std::optional<Image> screen = session.Screenshot("final");
  ASSERT_TRUE(screen);
  EXPECT_TRUE(ShowsText(*screen, *session.font, "Not enough memory"));
  EXPECT_FALSE(ShowsText(*screen, *session.font, "Not enough memorx"));
}

}  // namespace
}  // namespace dos_test
