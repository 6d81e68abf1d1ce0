// Decoding a 640 x 480 video as the digitalvideo driver does (every picture converted into the
// XRGB frame buffer its window draws from) beside `ffmpeg -i FILE -f null -`, which decodes the
// same pictures and throws them away. The video is made here by ffmpeg: 30 s of testsrc at 25
// pictures a second in H.264, no sound. Ours runs in this process, ffmpeg as a program, so its
// figures carry its start-up too.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "mci/video_file.h"
#include "support/compare.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kPictures = 750;

// Every picture of the file into one frame buffer; the count decoded, or -1.
int decode_all(const std::string& path) {
  std::string why;
  bool missing = false;
  auto file = orv::mci::open_video_file(path, why, missing);
  if (!file) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), why.c_str());
    return -1;
  }
  auto pictures = file->pictures();
  if (!pictures || !pictures->seek(0)) return -1;
  std::vector<std::uint32_t> frame_buffer(static_cast<std::size_t>(file->facts().width) *
                                          static_cast<std::size_t>(file->facts().height));
  int count = 0;
  std::int64_t at_us = 0;
  while (pictures->next(frame_buffer, at_us)) ++count;
  return count;
}

}  // namespace

int main() {
  const auto folder = std::filesystem::temp_directory_path() / ("orvane_video_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "testsrc.mp4").string();
  const std::string make = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=" + std::to_string(kWidth) + "x" +
                           std::to_string(kHeight) + ":rate=25:duration=" + std::to_string(kPictures / 25) +
                           " -c:v libx264 -pix_fmt yuv420p '" + path + "'";
  if (std::system(make.c_str()) != 0) {
    std::fprintf(stderr, "ffmpeg could not make the video\n");
    return 1;
  }

  orv::bench::Side ours{"ours", [&]() -> std::optional<orv::bench::Figures> {
                          int count = 0;
                          const auto timing = orv::bench::time_call([&] { count = decode_all(path); });
                          if (count != kPictures) return std::nullopt;
                          return orv::bench::time_figures(timing, 1, "s");
                        }};
  orv::bench::Side peer{
      "ffmpeg", [&] {
        return orv::bench::peer_figures({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-f", "null", "-"});
      }};
  const orv::bench::Comparison c =
      orv::bench::compare("decoding 750 pictures of 640x480 H.264 into the frame buffer", ours, &peer, {});
  orv::bench::print(c);
  std::filesystem::remove_all(folder);
  return c.ours.ok() && c.peer && c.peer->ok() ? 0 : 1;
}
