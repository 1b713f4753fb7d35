#include "player/record/png_folder.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

#include "player/ending_signals.h"
#include "player/errors.h"

namespace player {

using platform::emulated::Frame;

namespace {

constexpr size_t kReasonSize = 256;

// libpng reports a failure with a long jump back into WriteRows, which holds nothing with a
// destructor to be skipped.
[[noreturn]] void Failed(png_structp png, png_const_charp message) {
  std::snprintf(static_cast<char*>(png_get_error_ptr(png)), kReasonSize, "%s", message);
  png_longjmp(png, 1);
}

void Warned(png_structp, png_const_charp) {}

void WriteBytes(png_structp png, png_bytep bytes, size_t length) {
  auto* file = static_cast<OutputFile*>(png_get_io_ptr(png));
  if (!file->Write({reinterpret_cast<const char*>(bytes), length})) png_error(png, "");
}

void Flushed(png_structp) {}

// Writes straight from the frame's rows: a 0x00RRGGBB word lies in memory as blue, green, red and
// a filler byte, which libpng takes as it is. Fills `reason` when libpng fails.
bool WriteRows(OutputFile& file, const Frame& frame, char* reason) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, reason, Failed, Warned);
  if (png == nullptr) {
    std::snprintf(reason, kReasonSize, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  if (info == nullptr) png_error(png, "out of memory");
  png_set_write_fn(png, &file, WriteBytes, Flushed);
  png_set_IHDR(png, info, Frame::kWidth, Frame::kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  // There are thousands of files, so they are written quickly: no filters and light
  // compression.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 3);
  png_write_info(png, info);
  png_set_bgr(png);
  png_set_filler(png, 0, PNG_FILLER_AFTER);
  for (int line = 0; line < Frame::kHeight; ++line) {
    png_write_row(png, reinterpret_cast<png_const_bytep>(&frame.pixels[line * Frame::kWidth]));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

PngFolder::PngFolder(const OutputTarget& target)
    : target_(target), temporary_(MakeTemporaryFolder(target)) {}

PngFolder::~PngFolder() {
  if (finished_) return;
  RemoveFolderOfFiles(temporary_.c_str());
  ForgetPartialOutput(temporary_);
}

void PngFolder::Write(const Frame& frame) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%05d.png", next_number_);
  std::string path = target_.path;
  if (!path.ends_with('/')) path += '/';
  OutputFile file({path + name, temporary_ + "/" + name, OutputKind::kScratch, {}, {}, {}});
  char reason[kReasonSize] = "";
  if (!WriteRows(file, frame, reason)) {
    throw file.HasFailed() ? file.Failure()
                           : ProgramError("cannot write " + path + name + ": " + reason);
  }
  file.Commit();
  ++next_number_;
}

void PngFolder::Finish() {
  finished_ = true;
  CommitFolder(temporary_, target_);
}

}  // namespace player
