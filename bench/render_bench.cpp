// Headless render: the whole intro with the key at 4 s on the model PC, every display frame
// drawn into memory and dropped. Reports display frames per second and nanoseconds per
// pixel on one core.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "intro/intro_sequence.h"
#include "platform/emulated/machine/machine.h"
#include "player/window/picture_scaler.h"
#include "presentation/frame_resampler.h"

namespace {

using namespace platform::emulated;

// Plays the whole intro once per iteration, the key at 4 s. `new_run` is given each run's
// machine and returns what takes that run's frames; the number of frames played is returned.
template <typename NewRun>
uint64_t PlayIntros(benchmark::State& state, NewRun new_run) {
  uint64_t frames = 0;
  for (auto _ : state) {
    Machine machine;
    machine.ScheduleKeyPress(*DotsFromSeconds(4.0), scan_code::kSpace);
    auto take = new_run(machine);
    machine.SetFrameSink([&](Frame& frame) {
      take(frame);
      ++frames;
    });
    benchmark::DoNotOptimize(RunProgram(machine, &intro::IntroSequence));
  }
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  return frames;
}

void RunIntro(benchmark::State& state, bool pixels_wanted) {
  const uint64_t frames = PlayIntros(state, [pixels_wanted](Machine& machine) {
    machine.SetPixelsWanted(pixels_wanted);
    return [](const Frame& frame) { benchmark::DoNotOptimize(frame.pixels.data()); };
  });
  const double pixels = static_cast<double>(frames) * Frame::kWidth * Frame::kHeight;
  state.counters["ns_per_pixel"] =
      benchmark::Counter(pixels / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["frames_per_run"] =
      static_cast<double>(frames) / static_cast<double>(state.iterations());
}

void HeadlessIntro(benchmark::State& state) {
  RunIntro(state, true);
}
BENCHMARK(HeadlessIntro)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The model alone, as the terminal player runs it: frames carry their cells and line colours
// but no picture.
void HeadlessIntroWithoutPixels(benchmark::State& state) {
  RunIntro(state, false);
}
BENCHMARK(HeadlessIntroWithoutPixels)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The window's own work where no graphics processor scales: the frames a 60 Hz display
// shows (six in seven) drawn and scaled into a window of the given size.
void ScaledIntro(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  std::vector<uint32_t> window(static_cast<size_t>(width) * height);
  std::vector<presentation::RowSpan> rows;
  PlayIntros(state, [&](Machine& machine) {
    // Each run starts with a scaler of its own, as a new window does.
    return [&, scaler = player::PictureScaler{}, presenting = true](const Frame& frame) mutable {
      if (presenting) scaler.Draw(frame, window.data(), width, width, height, false, rows);
      benchmark::DoNotOptimize(window.data());
      presenting = frame.number % 7 != 5;
      machine.SetPixelsWanted(presenting);
    };
  });
}
BENCHMARK(ScaledIntro)
    ->Args({1440, 1080})
    ->Args({720, 540})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The resampler's work on a display of another rate: every display frame drawn and taken,
// and at each of its refreshes the mean of the display's light over the window before it.
// The renderer defers the pixels the resampler mixes from colours, as for the window.
void ResampledIntro(benchmark::State& state) {
  const double rate = static_cast<double>(state.range(0));
  PlayIntros(state, [rate](Machine& machine) {
    machine.SetPixelsDeferred(true);
    return [resampler = presentation::FrameResampler(presentation::ResamplingWindow(rate)), rate,
            refreshes = uint64_t{0}](Frame& frame) mutable {
      const DotClock completed_at = frame.completed_at;
      resampler.Add(frame, completed_at);
      for (DotClock refresh = presentation::OutputFrameEnd(refreshes, rate);
           refresh <= completed_at; refresh = presentation::OutputFrameEnd(++refreshes, rate)) {
        benchmark::DoNotOptimize(resampler.Blend(refresh).pixels.data());
      }
    };
  });
}
BENCHMARK(ResampledIntro)->Arg(60)->Arg(144)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// What a 60 Hz display's pictures change in the main display, over the ten seconds the
// real-time rows measure (from 3 s to 13 s, the key at 14 s): the source pixels and the scan
// lines of each resampled picture that differ from the one before. The work's least cost
// is writing those pixels once.
void MainDisplayChanges(benchmark::State& state) {
  constexpr double kRate = 60;
  double refreshes = 0, pixels = 0, lines = 0;
  for (auto _ : state) {
    Machine machine;
    machine.ScheduleKeyPress(*DotsFromSeconds(14.0), scan_code::kSpace);
    presentation::FrameResampler resampler(presentation::ResamplingWindow(kRate));
    std::vector<uint32_t> shown(Frame::kWidth * Frame::kHeight);
    uint64_t outputs = 0;
    const DotClock from = *DotsFromSeconds(3.0), until = *DotsFromSeconds(13.0);
    machine.SetFrameSink([&](Frame& frame) {
      const DotClock completed_at = frame.completed_at;
      resampler.Add(frame, completed_at);
      for (DotClock end = presentation::OutputFrameEnd(outputs, kRate); end <= completed_at;
           end = presentation::OutputFrameEnd(++outputs, kRate)) {
        const Frame& picture = resampler.Blend(end);
        const bool counted = end > from && end <= until;
        refreshes += counted;
        for (size_t line = 0; line < Frame::kHeight; ++line) {
          const size_t start = line * Frame::kWidth;
          size_t changed = 0;
          for (size_t dot = start; dot < start + Frame::kWidth; ++dot) {
            changed += picture.pixels[dot] != shown[dot];
          }
          if (counted) {
            pixels += static_cast<double>(changed);
            lines += changed > 0;
          }
        }
        shown = picture.pixels;
      }
    });
    RunProgram(machine, &intro::IntroSequence);
  }
  state.counters["changed_pixels_per_refresh"] = pixels / refreshes;
  state.counters["changed_lines_per_refresh"] = lines / refreshes;
}
BENCHMARK(MainDisplayChanges)->Unit(benchmark::kMillisecond)->Iterations(1);

// Copying memory, the least cost of writing pixels: a block that stays in the cache, and one
// much larger than any cache.
void MemoryCopy(benchmark::State& state) {
  const auto bytes = static_cast<size_t>(state.range(0));
  std::vector<char> from(bytes, 1), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(MemoryCopy)->Arg(256 << 10)->Arg(256 << 20)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
