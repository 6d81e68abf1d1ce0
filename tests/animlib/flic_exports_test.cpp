// FLM_OPENFLIC, FLM_SEEKFLIC and FLM_CLOSEFLIC on files the tests write.
#include "animlib/flic_test_support.h"
#include "animlib/flic_writer.h"

#include <animlib/animlib.h>
#include <platform/gdi_types.h>

#include <platform/kernel.h>
#include <platform/user.h>

#include "support/message_box_capture.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>

namespace orv::testing::flic {
namespace {

// Checks the exported calls by writing small animations to temporary files and reading the results
// back out of the record. The film builder produces a file together with the picture each frame
// should show, so tests compare decoded pixels with that list. One TFlicRecord carries the state:
// open fills it, seeks move its frame, and close or a failure clears its handles. Message boxes
// and beeps are captured, so the error reports can be compared as well.
constexpr const char* kReadError = "An error occured while reading animation file!";
constexpr const char* kNotAnimation = "This file is not a valid animation file!";

// Exactly one stop box with `text` and `caption`, after a stop beep; none when `text` is null.
void expect_box(const MessageBoxCapture& capture, const char* text, const char* caption, const std::string& what) {
  if (text == nullptr) {
    EXPECT_TRUE(capture.boxes().empty()) << what;
    EXPECT_TRUE(capture.beeps().empty()) << what;
    return;
  }
  // An ASSERT because the lines below index the first box. It returns from this helper only, so
  // the calling test carries on after a failure.
  ASSERT_EQ(capture.boxes().size(), 1u) << what;
  EXPECT_EQ(capture.boxes()[0].text, text) << what;
  EXPECT_EQ(capture.boxes()[0].caption, caption) << what;
  EXPECT_EQ(capture.boxes()[0].style, MB_ICONHAND) << what;
  EXPECT_EQ(capture.beeps(), std::vector<UINT>{MB_ICONHAND}) << what;
}

// What the record's bitmap shows, top line first.
std::vector<std::uint8_t> shown(const TFlicRecord& record) {
  const auto& h = record.Info->bmiHeader;
  orv::ScopedGlobalLock pixels(record.Pixels);
  std::vector<std::uint8_t> out;
  for (int y = 0; y < h.biHeight; ++y) {
    const std::uint8_t* row = pixels.bytes() + static_cast<std::size_t>(h.biHeight - 1 - y) * record.Stride;
    out.insert(out.end(), row, row + h.biWidth);
  }
  return out;
}

// Frame k paints line k over frame k - 1; frames 0 and 3 carry colours.
struct Film {
  File file;
  std::vector<Picture> truth;
};

Film film(Kind kind, int width = 5, int height = 6) {
  Film f;
  f.file.kind = kind;
  f.file.width = width;
  f.file.height = height;
  f.file.speed = 5;
  Picture p = blank(width, height);
  for (int k = 0; k < height; ++k) {
    Picture next = p;
    for (int x = 0; x < width; ++x) next.at(x, k) = static_cast<std::uint8_t>(16 * k + x + 1);
    Frame frame{{delta_fli(p, next)}};
    // Goes in front of the delta, giving the frame two chunks, colours first.
    if (k == 0) frame.chunks.insert(frame.chunks.begin(), color256({{10, 20, 30}, {40, 50, 60}}));
    if (k == 3) frame.chunks.insert(frame.chunks.begin(), color64({{1, 2, 3}}));
    f.file.frames.push_back(frame);
    f.truth.push_back(next);
    p = next;
  }
  return f;
}

std::string saved(const File& file, const std::string& name) {
  const std::string path = temp_path(name);
  write_file(path, write(file));
  return path;
}

TEST(FlicExports, OpenDecodesTheFirstFrameIntoAFreshBitmap) {
  const Film f = film(Kind::kFli);
  const std::string path = saved(f.file, "film.fli");
  const auto bytes = write(f.file);
  MessageBoxCapture capture;
  TFlicRecord record;
  // The filler makes stale fields visible: a value that passes below must have been written by the
  // open, not left over from a zeroed record.
  std::memset(&record, 0xEE, sizeof record);
  ASSERT_EQ(FLM_OPENFLIC(path.c_str(), &record), 1);
  expect_box(capture, nullptr, nullptr, "open");
  ASSERT_NE(record.File, nullptr);
  EXPECT_EQ(record.Frame, 0);
  EXPECT_EQ(record.PaletteChanged, 1);
  // Five pixels round up to a multiple of 4, which gives 8.
  EXPECT_EQ(record.Stride, 8);
  // The header copy, with the FLI's first frame offset stored at 80.
  std::vector<std::uint8_t> want_header(bytes.begin(), bytes.begin() + 128);
  want_header[80] = 128;
  want_header[81] = want_header[82] = want_header[83] = 0;
  EXPECT_EQ(std::vector<std::uint8_t>(record.Header, record.Header + 128), want_header);

  ASSERT_NE(record.Info, nullptr);
  const BITMAPINFOHEADER& h = record.Info->bmiHeader;
  EXPECT_EQ(h.biSize, 40u);
  EXPECT_EQ(h.biWidth, 5);
  EXPECT_EQ(h.biHeight, 6);
  EXPECT_EQ(h.biPlanes, 1);
  EXPECT_EQ(h.biBitCount, 8);
  EXPECT_EQ(h.biCompression, 0u);
  // Counts the row padding: 8 bytes x 6 lines, not 5 x 6.
  EXPECT_EQ(h.biSizeImage, 48u);
  EXPECT_EQ(h.biXPelsPerMeter, 72);
  EXPECT_EQ(h.biYPelsPerMeter, 72);
  EXPECT_EQ(h.biClrUsed, 0u);
  EXPECT_EQ(h.biClrImportant, 0u);
  const RGBQUAD& c1 = record.Info->bmiColors[1];
  // RGBQUAD keeps blue first, so the file's 40, 50, 60 is read here as 60, 50, 40.
  EXPECT_EQ((std::array{c1.rgbBlue, c1.rgbGreen, c1.rgbRed, c1.rgbReserved}), (std::array<BYTE, 4>{60, 50, 40, 0}));

  EXPECT_EQ(shown(record), f.truth[0].pixels);
  {
    // Bottom-up rows: the top line is the last row of the block.
    orv::ScopedGlobalLock pixels(record.Pixels);
    EXPECT_EQ(pixels.bytes()[5 * 8 + 2], f.truth[0].at(2, 0));
  }
  // The lock above ended with its block, so the pixels are no longer locked when the record is
  // closed.
  FLM_CLOSEFLIC(&record);
  EXPECT_EQ(record.File, nullptr);
  EXPECT_EQ(record.Pixels, nullptr);
  EXPECT_EQ(record.Info, nullptr);
  FLM_CLOSEFLIC(&record);  // a second close frees nothing again
}

TEST(FlicExports, SeeksForwardBackwardToTheSameFrameAndOutOfRange) {
  Film f = film(Kind::kFlc);
  f.file.gap_before_first = 40;  // the first frame is found through offset 80
  const std::string path = saved(f.file, "film.flc");
  TFlicRecord record{};
  ASSERT_EQ(FLM_OPENFLIC(path.c_str(), &record), 1);
  struct Step {
    LONG target;
    LONG shown;
    BYTE palette_changed;
  };
  // The order matters, as each step starts from the frame the last one left. Going to 4 passes the
  // colours of frame 3, and going back to 2 restarts at frame 0, which has colours too. Repeated
  // and out-of-range targets (6 and -1) succeed but leave frame and flag alone. Only the step from
  // 0 to 1 decodes a frame without colours, so its flag is 0.
  const Step steps[] = {{4, 4, 1}, {4, 4, 1}, {2, 2, 1}, {2, 2, 1}, {5, 5, 1}, {6, 5, 1}, {-1, 5, 1}, {0, 0, 1}, {1, 1, 0}};
  for (const Step& step : steps) {
    ASSERT_EQ(FLM_SEEKFLIC(&record, step.target), 1) << "seek to " << step.target;
    EXPECT_EQ(record.Frame, step.shown) << "seek to " << step.target;
    EXPECT_EQ(shown(record), f.truth[step.shown].pixels) << "seek to " << step.target;
    EXPECT_EQ(record.PaletteChanged, step.palette_changed) << "seek to " << step.target;
  }
  const RGBQUAD& c0 = record.Info->bmiColors[0];
  EXPECT_EQ((std::array{c0.rgbRed, c0.rgbGreen, c0.rgbBlue}), (std::array<BYTE, 3>{10, 20, 30}));
  // Runs frames 2 and 3, and frame 3 replaces colour 0. The reference c0 is read again afterwards,
  // so this relies on Info staying in place during a seek.
  ASSERT_EQ(FLM_SEEKFLIC(&record, 3), 1);
  EXPECT_EQ((std::array{c0.rgbRed, c0.rgbGreen, c0.rgbBlue}), (std::array<BYTE, 3>{4, 8, 12}));  // COLOR_64 x 4
  FLM_CLOSEFLIC(&record);
}

TEST(FlicExports, FailuresLeaveTheRecordClosed) {
  const Film f = film(Kind::kFlc);
  auto bytes = write(f.file);
  auto not_flic = bytes;
  not_flic[5] = 0x12;  // 0x12AF
  File broken = f.file;
  // A chunk type the decoder doesn't know, placed after the valid chunks, so the header passes and
  // the failure comes while decoding frame 0.
  broken.frames[0].chunks.push_back(Chunk{14, {0, 0}, 0});
  // The paths stay in named strings because the rows below keep only their c_str() pointers.
  const std::string missing = temp_path("missing.flc");
  const std::string short_path = temp_path("short.flc");
  // One byte short of the 128-byte header.
  write_file(short_path, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 127));
  const std::string not_flic_path = temp_path("not.flc");
  write_file(not_flic_path, not_flic);
  const std::string broken_path = saved(broken, "broken.flc");
  struct Row {
    const char* what;
    const char* name;
    const char* text;  // the box shown, none when null
    const char* caption;
  };
  const Row rows[] = {{"no name", nullptr, nullptr, nullptr},
                      {"missing file", missing.c_str(), kReadError, "File Error"},
                      {"header cut short", short_path.c_str(), kReadError, "File Error"},
                      {"not a FLIC", not_flic_path.c_str(), kNotAnimation, "Unknown File Format"},
                      {"first frame broken", broken_path.c_str(), kReadError, "File Error"}};
  for (const Row& row : rows) {
    MessageBoxCapture capture;
    TFlicRecord record;
    std::memset(&record, 0xEE, sizeof record);
    EXPECT_EQ(FLM_OPENFLIC(row.name, &record), 0) << row.what;
    expect_box(capture, row.text, row.caption, row.what);
    EXPECT_EQ(record.File, nullptr) << row.what;
    EXPECT_EQ(record.Pixels, nullptr) << row.what;
    EXPECT_EQ(record.Info, nullptr) << row.what;
    // The cleared record must refuse a seek, and the close after it must accept a record with
    // nothing to free.
    EXPECT_EQ(FLM_SEEKFLIC(&record, 0), 0) << row.what;
    FLM_CLOSEFLIC(&record);
  }
}

TEST(FlicExports, AFailedSeekClosesTheRecord) {
  File broken = film(Kind::kFlc).file;
  // Frame 3 is broken, so the seek to 2 works while the one to 4 fails on its way through.
  broken.frames[3].chunks.push_back(Chunk{14, {0, 0}, 0});
  const std::string path = saved(broken, "broken.flc");
  TFlicRecord record{};
  ASSERT_EQ(FLM_OPENFLIC(path.c_str(), &record), 1);
  ASSERT_EQ(FLM_SEEKFLIC(&record, 2), 1);
  // Created after the successful calls, so it holds only what the failing seek reports.
  MessageBoxCapture capture;
  EXPECT_EQ(FLM_SEEKFLIC(&record, 4), 0);
  expect_box(capture, kReadError, "File Error", "seek into the broken frame");
  EXPECT_EQ(record.File, nullptr);
  EXPECT_EQ(record.Pixels, nullptr);
  EXPECT_EQ(record.Info, nullptr);
  capture.clear();
  EXPECT_EQ(FLM_SEEKFLIC(&record, 1), 0);  // a closed record: nothing to seek, nothing shown
  expect_box(capture, nullptr, nullptr, "seek on the closed record");
  FLM_CLOSEFLIC(&record);
}

TEST(FlicExports, FramesNoAnimationHasAreRefusedBeforeTheirBitmapIsAllocated) {
  struct Row {
    int width;
    int height;
    bool opens;
  };
  // A 150-byte file claiming 65535 x 65535 must not take a 4 GiB bitmap.
  const Row rows[] = {{65535, 65535, false}, {16385, 1, false}, {1, 16385, false}, {8192, 8193, false},
                      {16384, 4096, true}};
  // Two limits are probed. A side of 16385 is refused even when the other is 1, and 8192 x 8193 is
  // refused for its area although both sides fit. 16384 x 4096 is exactly 67108864 pixels and
  // still opens.
  for (const Row& row : rows) {
    const std::string what = std::to_string(row.width) + " x " + std::to_string(row.height);
    File file;
    file.kind = Kind::kFlc;
    file.width = row.width;
    file.height = row.height;
    // A black chunk carries no pixel data, so the file stays tiny whatever size its header claims.
    file.frames.push_back(Frame{{black()}});
    const std::string path = saved(file, "large.flc");
    MessageBoxCapture capture;
    TFlicRecord record{};
    EXPECT_EQ(FLM_OPENFLIC(path.c_str(), &record), row.opens ? 1 : 0) << what;
    if (row.opens) {
      expect_box(capture, nullptr, nullptr, what);
      EXPECT_EQ(record.Stride, row.width) << what;
      EXPECT_EQ(record.Info->bmiHeader.biSizeImage, static_cast<DWORD>(row.width) * row.height) << what;
    } else {
      expect_box(capture, kReadError, "File Error", what);
      EXPECT_EQ(record.File, nullptr) << what;
      EXPECT_EQ(record.Pixels, nullptr) << what;
    }
    FLM_CLOSEFLIC(&record);
  }
}

TEST(FlicExports, TheLibraryExportsItsExitProcedure) {
  // Looked up in libanimlib's own symbol table, as a loader calling it would.
  Dl_info info{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&FLM_OPENFLIC), &info), 0);
  // RTLD_NOLOAD gives a handle only if the library is already loaded. It still takes a reference,
  // which the dlclose at the end gives back.
  void* library = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr) << info.dli_fname;
  using Wep = int (*)(int);
  const auto wep = reinterpret_cast<Wep>(dlsym(library, "WEP"));
  ASSERT_NE(wep, nullptr);
  Dl_info owner{};
  // dlsym on a handle also searches the library's dependencies, so the owner is checked to prove
  // the symbol comes from this library itself.
  ASSERT_NE(dladdr(reinterpret_cast<void*>(wep), &owner), 0);
  EXPECT_STREQ(owner.dli_fname, info.dli_fname);
  EXPECT_EQ(wep(0), 1);
  dlclose(library);
}

}  // namespace
}  // namespace orv::testing::flic
