// A video file as the digitalvideo driver reads it: its facts, its pictures in order and its sound
// at any sample. The decoder behind it (FFmpeg, in a module of its own) shows no type of its own.
// Pictures and sound are separate readers over the file, so that the picture timing and the wave
// output's callbacks never wait for each other.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace orv::mci {

struct VideoFacts {
  int width = 0;  // 0: the file has no pictures
  int height = 0;
  std::int64_t length_us = 0;  // of the longer of pictures and sound
  bool has_sound = false;
};

// Sound comes as 16-bit stereo at this rate, whatever the file holds.
inline constexpr std::uint32_t kVideoSoundRate = 44100;

class VideoPictures {
 public:
  virtual ~VideoPictures() = default;
  // The next picture is the one shown at `at_us`: the last one starting at or before it.
  virtual bool seek(std::int64_t at_us) = 0;
  // Decodes the next picture into `pixels` (width * height, 0x00RRGGBB, rows top down) and gives
  // the time it is shown from; false at the end or when the file cannot be read further.
  virtual bool next(std::span<std::uint32_t> pixels, std::int64_t& at_us) = 0;
};

class VideoSound {
 public:
  virtual ~VideoSound() = default;
  // Fills `out` (whole frames of 4 bytes) with the sound from sample frame `frame` on; silence
  // past the end. False when the file cannot be read.
  virtual bool read(std::uint64_t frame, std::span<std::uint8_t> out) = 0;
};

class VideoFile {
 public:
  virtual ~VideoFile() = default;
  virtual const VideoFacts& facts() const = 0;
  virtual std::unique_ptr<VideoPictures> pictures() = 0;  // null when the file has none
  virtual std::unique_ptr<VideoSound> sound() = 0;        // null when the file has none
};

// Opens a video file through the decoder module; null with `why` when the decoder refuses it or
// the module is not there (then `module_missing` is set).
std::unique_ptr<VideoFile> open_video_file(const std::string& path, std::string& why, bool& module_missing);

}  // namespace orv::mci
