// The FFmpeg backend of the digitalvideo driver: pictures decoded and converted to the platform's
// XRGB pixels, sound resampled to 16-bit stereo at 44.1 kHz. Each reader opens the file for itself.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

#include "host/host_modules.h"

namespace orv::host {
namespace {

// The microsecond time base; AV_TIME_BASE_Q is a C compound literal, which C++ lacks.
constexpr AVRational kMicroseconds{1, AV_TIME_BASE};

// For a code it has no description of, av_strerror() still writes a generic text, so its result
// need not be checked.
std::string av_text(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = "";
  av_strerror(error, text, sizeof text);
  return text;
}

// av_frame_free() wants the address of a pointer so that it can null it; the by-value parameter
// serves for that.
struct FrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;

// One stream of a file, opened with its decoder: frames in order, from the start or a seek.
class StreamReader {
 public:
  // Each of these accepts a pointer that is still null, so a reader whose open() stopped halfway
  // can be destroyed like any other.
  ~StreamReader() {
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
  }

  // False with `why` when the file or the stream's decoder cannot be opened. A stream of `type`
  // that is not there is no error: has_stream() says.
  bool open(const std::string& path, AVMediaType type, std::string& why) {
    // On failure the library frees the context and leaves format_ null.
    if (int e = avformat_open_input(&format_, path.c_str(), nullptr, nullptr); e < 0) {
      why = "the decoder does not read it (" + av_text(e) + ")";
      return false;
    }
    if (int e = avformat_find_stream_info(format_, nullptr); e < 0) {
      why = "its streams cannot be read (" + av_text(e) + ")";
      return false;
    }
    const AVCodec* decoder = nullptr;
    stream_ = av_find_best_stream(format_, type, -1, -1, &decoder, 0);
    if (stream_ < 0) {
      stream_ = -1;
      return true;
    }
    if (!decoder) {
      why = std::string("there is no decoder for its ") + av_get_media_type_string(type) + " stream";
      return false;
    }
    // Lets the demuxer drop the packets of the other streams. Not every format has to honour this,
    // so decode() still checks the stream index.
    for (unsigned i = 0; i < format_->nb_streams; ++i) {
      if (static_cast<int>(i) != stream_) format_->streams[i]->discard = AVDISCARD_ALL;
    }
    codec_ = avcodec_alloc_context3(decoder);
    packet_ = av_packet_alloc();
    if (!codec_ || !packet_ || avcodec_parameters_to_context(codec_, format_->streams[stream_]->codecpar) < 0) {
      why = "out of memory";
      return false;
    }
    codec_->thread_count = 0;  // as many as the decoder finds useful
    if (int e = avcodec_open2(codec_, decoder, nullptr); e < 0) {
      why = std::string("its ") + av_get_media_type_string(type) + " decoder refuses it (" + av_text(e) + ")";
      return false;
    }
    // Some files do not begin at time 0. If the first timestamp is 1,400,000 µs, time_of()
    // subtracts it and the first frame starts at 0; seek() adds it back.
    start_us_ = format_->start_time != AV_NOPTS_VALUE ? format_->start_time : 0;
    return true;
  }

  // The other calls need this to be true: without a stream, codec_ and packet_ are null and
  // stream_ is no valid index.
  bool has_stream() const { return stream_ >= 0; }
  AVStream* stream() const { return format_->streams[stream_]; }
  AVCodecContext* codec() const { return codec_; }
  AVFormatContext* format() const { return format_; }

  // The next decoded frame, or null at the end (or when the file cannot be read further).
  FramePtr decode() {
    FramePtr frame(av_frame_alloc());
    for (;;) {
      // Asks for a frame before feeding a packet, since one packet can yield several frames and a
      // decoder can hold frames back.
      const int got = avcodec_receive_frame(codec_, frame.get());
      if (got == 0) return frame;
      if (got != AVERROR(EAGAIN) || flushed_) return nullptr;
      const int read = av_read_frame(format_, packet_);
      if (read < 0) {
        // A read that fails is taken as the end. The null packet tells the decoder to hand out the
        // frames it still holds, and flushed_ keeps this from being done twice.
        avcodec_send_packet(codec_, nullptr);
        flushed_ = true;
        continue;
      }
      // The decoder has just asked for input, so it has room for the packet. An error is ignored:
      // a damaged packet is passed over and the loop reads the next.
      if (packet_->stream_index == stream_) avcodec_send_packet(codec_, packet_);
      av_packet_unref(packet_);
    }
  }

  // The time in µs from the start of the file at which `frame` starts.
  std::int64_t time_of(const AVFrame& frame) const {
    const std::int64_t pts = frame.best_effort_timestamp != AV_NOPTS_VALUE ? frame.best_effort_timestamp : frame.pts;
    if (pts == AV_NOPTS_VALUE) return 0;
    // With a time base of 1/90000, a timestamp of 90000 is 1,000,000 µs, less the file's start.
    return av_rescale_q(pts, stream()->time_base, kMicroseconds) - start_us_;
  }

  // Back to the last key frame at or before `at_us`.
  void seek(std::int64_t at_us) {
    const std::int64_t ts = av_rescale_q(at_us + start_us_, kMicroseconds, stream()->time_base);
    // If the container cannot seek to that time, decoding goes on from the start of the stream,
    // and callers skip forward from there.
    if (av_seek_frame(format_, stream_, ts, AVSEEK_FLAG_BACKWARD) < 0) {
      av_seek_frame(format_, stream_, stream()->start_time != AV_NOPTS_VALUE ? stream()->start_time : 0,
                    AVSEEK_FLAG_BACKWARD);
    }
    // The decoder must forget the frames and references from before the jump. This also lets it
    // take packets again after the end was reached, which is why flushed_ is cleared with it.
    avcodec_flush_buffers(codec_);
    flushed_ = false;
  }

  // Measured from the file's start, so a stream that begins 0.5 s in and runs 10 s ends at 10.5 s.
  // Without a stream duration the container's is used, and 0 means unknown.
  std::int64_t length_us() const {
    const AVStream* s = stream();
    if (s->duration != AV_NOPTS_VALUE && s->duration > 0) {
      const std::int64_t begin = s->start_time != AV_NOPTS_VALUE ? s->start_time : 0;
      return av_rescale_q(begin + s->duration, s->time_base, kMicroseconds) - start_us_;
    }
    return format_->duration > 0 ? format_->duration : 0;
  }

 private:
  AVFormatContext* format_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVPacket* packet_ = nullptr;
  int stream_ = -1;
  bool flushed_ = false;
  std::int64_t start_us_ = 0;
};

// Hands out pictures in order. seek() has to decode past its target to find the right picture, so
// it leaves up to two frames in ready_, and next() empties that queue before it decodes more.
class Pictures final : public mci::VideoPictures {
 public:
  explicit Pictures(std::unique_ptr<StreamReader> reader) : reader_(std::move(reader)) {}
  ~Pictures() override { sws_freeContext(scale_); }

  bool seek(std::int64_t at_us) override {
    ready_.clear();
    reader_->seek(at_us);
    FramePtr previous;
    // Decoding starts at a key frame, often well before the target, so frames are skipped until
    // one starts later. With frames at 0, 40000 and 80000 µs, a seek to 50000 queues the one at
    // 40000, which is on show then, and the one at 80000.
    while (FramePtr frame = reader_->decode()) {
      if (reader_->time_of(*frame) <= at_us) {
        previous = std::move(frame);
        continue;
      }
      if (previous) ready_.push_back(std::move(previous));
      ready_.push_back(std::move(frame));
      return true;
    }
    // The target lies at or after the last frame's start, so the last picture stays on show.
    if (previous) ready_.push_back(std::move(previous));
    return !ready_.empty();
  }

  bool next(std::span<std::uint32_t> pixels, std::int64_t& at_us) override {
    FramePtr frame;
    if (!ready_.empty()) {
      frame = std::move(ready_.front());
      ready_.pop_front();
    } else {
      frame = reader_->decode();
    }
    if (!frame) return false;
    const int w = reader_->codec()->width;
    const int h = reader_->codec()->height;
    // Conversion writes w * h pixels, so a smaller buffer, or a frame whose size is not the
    // decoder's, is refused before anything is written.
    if (frame->width != w || frame->height != h ||
        pixels.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {
      return false;
    }
    // Reuses the context as long as the size and pixel format stay the same, and replaces it
    // otherwise. Source and target sizes are equal, so only the pixel format is converted. BGR0 is
    // the byte order of a little-endian 0x00RRGGBB: red is stored as 00 00 FF 00.
    scale_ = sws_getCachedContext(scale_, w, h, static_cast<AVPixelFormat>(frame->format), w, h, AV_PIX_FMT_BGR0,
                                  SWS_POINT, nullptr, nullptr, nullptr);
    if (!scale_) return false;
    std::uint8_t* planes[4] = {reinterpret_cast<std::uint8_t*>(pixels.data()), nullptr, nullptr, nullptr};
    // Rows are packed without padding: a picture 320 wide takes 1280 bytes a row.
    int strides[4] = {w * 4, 0, 0, 0};
    sws_scale(scale_, frame->data, frame->linesize, 0, h, planes, strides);
    at_us = reader_->time_of(*frame);
    return true;
  }

 private:
  std::unique_ptr<StreamReader> reader_;
  std::deque<FramePtr> ready_;
  SwsContext* scale_ = nullptr;
};

// One sample frame: two channels of 16 bits.
constexpr std::uint32_t kFrameBytes = 4;

// Serves sound by sample-frame position. buffer_ holds resampled sound from buffer_start_ on, and
// next_ is the position to deliver. read() compares the two and gives silence before the buffer, a
// copy within it, or decodes more beyond it.
class Sound final : public mci::VideoSound {
 public:
  explicit Sound(std::unique_ptr<StreamReader> reader) : reader_(std::move(reader)) {}
  ~Sound() override { swr_free(&resample_); }

  bool read(std::uint64_t frame, std::span<std::uint8_t> out) override {
    // A read that continues the last one needs no seek, which keeps steady playback free of gaps.
    if (frame != next_ || failed_) reposition(frame);
    if (failed_) return false;
    std::size_t done = 0;
    const std::size_t wanted = out.size() / kFrameBytes;
    while (done < wanted) {
      const std::uint64_t buffered_end = buffer_start_ + buffer_.size() / kFrameBytes;
      std::size_t n = 0;
      if (next_ < buffer_start_) {
        // Before the first sound after a seek: silence.
        n = static_cast<std::size_t>(std::min<std::uint64_t>(wanted - done, buffer_start_ - next_));
        std::memset(out.data() + done * kFrameBytes, 0, n * kFrameBytes);
      } else if (next_ < buffered_end) {
        // After a seek the decoded sound can begin before the wanted position. With 44.1 kHz sound
        // buffered from 44024 and next_ at 44100, copying starts 76 frames in.
        n = static_cast<std::size_t>(std::min<std::uint64_t>(wanted - done, buffered_end - next_));
        std::memcpy(out.data() + done * kFrameBytes, buffer_.data() + (next_ - buffer_start_) * kFrameBytes,
                    n * kFrameBytes);
      } else if (!decode_more()) {
        // At the end of the sound the rest of the request is filled with silence, and read() still
        // returns true.
        n = wanted - done;
        std::memset(out.data() + done * kFrameBytes, 0, n * kFrameBytes);
      }
      done += n;
      next_ += n;
    }
    return true;
  }

 private:
  void reposition(std::uint64_t frame) {
    buffer_.clear();
    failed_ = false;
    // A fresh reader already stands at the start, so a first read at frame 0 skips the seek.
    if (started_ || frame != 0) {
      reader_->seek(static_cast<std::int64_t>(frame * 1000000 / mci::kVideoSoundRate));
      // The resampler holds back a few samples from before the jump. Freeing it drops them, and
      // decode_more() makes a new one.
      swr_free(&resample_);
    }
    timed_ = false;
    started_ = true;
    next_ = frame;
    buffer_start_ = frame;
  }

  // Appends the next decoded frame's sound; false at the end.
  bool decode_more() {
    FramePtr frame = reader_->decode();
    if (!frame) return false;
    // Made when the first frame is there, since that frame tells the actual sample format, rate
    // and channels.
    if (!resample_ && !make_resampler(*frame)) {
      failed_ = true;
      return false;
    }
    const std::uint64_t end = buffer_start_ + buffer_.size() / kFrameBytes;
    // Everything buffered has been delivered, so the buffer starts over instead of growing with
    // the file. Otherwise new sound is appended.
    if (next_ >= end) {
      buffer_.clear();
      buffer_start_ = end;
    }
    if (!timed_) {
      // The first sound after a seek starts where its frame says.
      timed_ = true;
      const std::int64_t at = std::max<std::int64_t>(0, reader_->time_of(*frame));
      // The buffer is empty at this point, so its start can move without displacing samples. Later
      // frames are not placed by their timestamps; they follow on by sample count.
      buffer_start_ = static_cast<std::uint64_t>(av_rescale(at, mci::kVideoSoundRate, 1000000));
    }
    // An upper bound that includes samples held in the resampler. The buffer grows by this much
    // and is cut to what was really written afterwards.
    const int room = swr_get_out_samples(resample_, frame->nb_samples);
    if (room < 0) return false;
    const std::size_t old = buffer_.size();
    buffer_.resize(old + static_cast<std::size_t>(room) * kFrameBytes);
    // Taken after the resize, which can move the storage.
    std::uint8_t* out = buffer_.data() + old;
    const int got =
        swr_convert(resample_, &out, room, const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
    buffer_.resize(old + static_cast<std::size_t>(std::max(got, 0)) * kFrameBytes);
    return got >= 0;
  }

  bool make_resampler(const AVFrame& frame) {
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    AVChannelLayout in{};
    if (frame.ch_layout.nb_channels > 0) {
      av_channel_layout_copy(&in, &frame.ch_layout);
    } else {
      // A frame may come without a channel layout; then the usual layout for the decoder's channel
      // count is assumed.
      av_channel_layout_default(&in, reader_->codec()->ch_layout.nb_channels);
    }
    const int made = swr_alloc_set_opts2(&resample_, &stereo, AV_SAMPLE_FMT_S16, static_cast<int>(mci::kVideoSoundRate),
                                         &in, static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr);
    // The resampler has its own copy of the layout by now.
    av_channel_layout_uninit(&in);
    return made >= 0 && swr_init(resample_) >= 0;
  }

  std::unique_ptr<StreamReader> reader_;
  SwrContext* resample_ = nullptr;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t buffer_start_ = 0;  // sample frame of buffer_'s first
  std::uint64_t next_ = 0;          // the frame the next read is expected at
  bool started_ = false;
  bool timed_ = false;
  bool failed_ = false;
};

// Keeps just the path and the facts. Each call of pictures() or sound() opens a new reader, so
// pictures and sound keep separate positions and neither moves the other.
class File final : public mci::VideoFile {
 public:
  File(std::string path, mci::VideoFacts facts) : path_(std::move(path)), facts_(facts) {}
  const mci::VideoFacts& facts() const override { return facts_; }
  std::unique_ptr<mci::VideoPictures> pictures() override {
    auto reader = open_stream(AVMEDIA_TYPE_VIDEO);
    return reader ? std::make_unique<Pictures>(std::move(reader)) : nullptr;
  }
  std::unique_ptr<mci::VideoSound> sound() override {
    auto reader = open_stream(AVMEDIA_TYPE_AUDIO);
    return reader ? std::make_unique<Sound>(std::move(reader)) : nullptr;
  }

 private:
  std::unique_ptr<StreamReader> open_stream(AVMediaType type) {
    auto reader = std::make_unique<StreamReader>();
    std::string ignored;
    if (!reader->open(path_, type, ignored) || !reader->has_stream()) return nullptr;
    return reader;
  }

  std::string path_;
  mci::VideoFacts facts_;
};

// Opens the file once for each stream type to collect the facts. Both readers close on return, and
// the File opens its own later.
std::unique_ptr<mci::VideoFile> open_file(std::string_view path_view, std::string& why) {
  const std::string path(path_view);
  // Every failure comes back as an error code and a reason: the library's own log stays quiet.
  static const bool quiet = [] {
    av_log_set_level(AV_LOG_QUIET);
    return true;
  }();
  (void)quiet;
  StreamReader video;
  StreamReader audio;
  if (!video.open(path, AVMEDIA_TYPE_VIDEO, why) || !audio.open(path, AVMEDIA_TYPE_AUDIO, why)) return nullptr;
  if (!video.has_stream() && !audio.has_stream()) {
    why = "it holds neither pictures nor sound";
    return nullptr;
  }
  mci::VideoFacts facts;
  if (video.has_stream()) {
    facts.width = video.codec()->width;
    facts.height = video.codec()->height;
    // Caps the size as well: at 8192 by 8192 a picture takes 268,435,456 bytes, which still fits
    // an int.
    if (facts.width <= 0 || facts.height <= 0 || facts.width > 8192 || facts.height > 8192) {
      why = "its pictures have no size the driver shows";
      return nullptr;
    }
    facts.length_us = video.length_us();
  }
  if (audio.has_stream()) {
    facts.has_sound = true;
    // The longer of the two counts: 10 s of pictures with 10.5 s of sound make 10.5 s.
    facts.length_us = std::max(facts.length_us, audio.length_us());
  }
  return std::make_unique<File>(path, facts);
}

std::string status() { return std::string("FFmpeg ") + av_version_info(); }

const FfmpegModule kModule{kHostModuleVersion, &open_file, &status};

}  // namespace
}  // namespace orv::host

extern "C" __attribute__((visibility("default"))) const orv::host::FfmpegModule* orvane_host_ffmpeg_module() {
  return &orv::host::kModule;
}
