#include "intro/intro_sequence.h"

#include "assets/intro_blocks.h"
#include "intro/credits.h"
#include "intro/scroller.h"
#include "platform/bios_data_area.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "platform/system_state.h"
#include "platform/video.h"
#include "raster/bars.h"
#include "raster/palette_fade.h"
#include "raster/raster_output.h"
#include "support/display_probe.h"
#include "support/graphics_helpers.h"
#include "support/text_defaults.h"
#include "support/trig_tables.h"

namespace intro {

SYSTEM_STATE int16_t StepCounter;

namespace {

constexpr uint16_t kCursorHidden = 0x2000;
constexpr uint16_t kCursorUnderline = 0x0607;
constexpr int16_t kWarmUpFrames = 10;
constexpr int16_t kFadeInEnd = 63;
constexpr int16_t kFadeOutStart = 63;
constexpr int16_t kFadeOutEnd = -10;
constexpr int16_t kScrollerColumn = 8;
constexpr uint16_t kMainDisplayWait = 8;
constexpr uint8_t kCreditColour = 9;
constexpr uint16_t kClosingWait = 1000;

void Frame() {
  raster::RenderBars();
  raster::ShowRaster();
}

}  // namespace

void IntroSequence() {
  platform::RuntimeStartup();
  support::GraphicsHelpersInit();
  support::TrigTablesInit();
  support::DisplayProbeInit();
  support::TextDefaultsInit();
  platform::ConsoleStartup();

  platform::SetCursorShape(kCursorHidden);
  for (uint8_t& component : raster::BarColours) component = 0;
  for (StepCounter = 0; StepCounter <= 2; ++StepCounter) {
    raster::BarPhase[StepCounter] = static_cast<uint16_t>(10 * StepCounter);
  }
  raster::BuildWaveTable();
  // Art with colours of its own has them in the DAC before the capture, so the fade-in ends
  // on them.
  if (const uint8_t* colours = assets::OwnPalette()) raster::SetTextColours(colours);
  raster::CapturePalette(raster::SavedPalette);
  // Its colour 0 is the paper the bars cross, which the raster shows at the palette's level.
  if (const uint8_t* colours = assets::OwnPalette()) raster::SetPaper(colours);
  raster::ScalePalette();
  raster::SetPaletteLevel(0);
  // The logo is copied as the fixed 4000 bytes, whatever the image's header says.
  platform::CopyToMemory(platform::kTextSegment, 0, assets::LogoCells(), assets::kLogoCellBytes);
  // Art drawn for iCE colours uses attribute bit 7 for its bright backgrounds. The palette
  // is still black, so the change is not seen; the mode set before the credits turns the
  // blink back on.
  if (assets::LogoHasIceColours()) platform::TurnBlinkOff();
  // Art drawn in a font of its own is shown in it; the palette is black, so the change is not
  // seen, and the mode set before the credits brings the ROM font back.
  if (const uint8_t* font = assets::OwnFont()) platform::LoadFont(font);
  const int16_t scroller_row = assets::MessageRow();

  for (StepCounter = 1; StepCounter <= kWarmUpFrames; ++StepCounter) Frame();

  StepCounter = 0;
  do {
    raster::SetPaletteLevel(static_cast<uint8_t>(StepCounter));
    ++StepCounter;
    Frame();
  } while (StepCounter < kFadeInEnd);

  StartScroller();
  do {
    Frame();
    platform::PlaceCursor(kScrollerColumn, scroller_row);
    platform::WaitMilliseconds(kMainDisplayWait);
    ScrollerTick();
  } while (!platform::KeyWaiting());

  StepCounter = kFadeOutStart;
  do {
    if (StepCounter >= 0) raster::SetPaletteLevel(static_cast<uint8_t>(StepCounter));
    --StepCounter;
    Frame();
    platform::PlaceCursor(kScrollerColumn, scroller_row);
    ScrollerTick();
  } while (StepCounter != kFadeOutEnd);

  // The mode set clears the screen and loads the standard colours: nothing else undoes
  // the black the fade left.
  platform::SetTextMode();
  platform::ClearWindow();
  platform::SetTextColour(kCreditColour);
  CreditsRoll();
  platform::WaitMilliseconds(kClosingWait);
  platform::SetCursorShape(kCursorUnderline);
  platform::ExitProgram(0);
}

}  // namespace intro
