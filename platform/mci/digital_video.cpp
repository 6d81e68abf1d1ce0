// digitalvideo: a video file in a pop-up window of its own, its sound through the wave output.
// Positions count in milliseconds. Each picture is shown at its time on the platform clock: the
// next one is decoded as soon as the last is shown, and an event is set for when it is due. A play
// ends when its time is up and its sound has been played.
#include <platform/clock.h>

#include <filesystem>
#include <mutex>

#include "host/host_backends.h"
#include "mci/mci_drivers.h"
#include "mci/video_file.h"
#include "mci/video_window.h"
#include "mci/wave_player.h"

namespace orv::mci {

std::unique_ptr<VideoFile> open_video_file(const std::string& path, std::string& why, bool& module_missing) {
  return orv::host::open_ffmpeg_video(path, why, module_missing);
}

namespace {

constexpr mm::PcmFormat kSoundFormat{kVideoSoundRate, 2, 16};

std::uint64_t sound_frame(std::uint64_t ms) { return ms * kVideoSoundRate / 1000; }

class SoundSource final : public PcmSource {
 public:
  explicit SoundSource(std::unique_ptr<VideoSound> sound) : sound_(std::move(sound)) {}
  bool read(std::uint64_t frame, std::span<std::uint8_t> out) override { return sound_->read(frame, out); }

 private:
  std::unique_ptr<VideoSound> sound_;
};

class DigitalVideo final : public Medium {
 public:
  DigitalVideo(std::unique_ptr<VideoFile> file, std::unique_ptr<VideoPictures> pictures, const std::string& title)
      : file_(std::move(file)), pictures_(std::move(pictures)) {
    const VideoFacts& facts = file_->facts();
    length_ms_ = static_cast<std::uint64_t>((facts.length_us + 999) / 1000);
    if (pictures_) {
      window_ = std::make_unique<VideoWindow>(title, facts.width, facts.height);
      next_picture_.resize(static_cast<std::size_t>(facts.width) * static_cast<std::size_t>(facts.height));
    }
    if (auto sound = facts.has_sound ? file_->sound() : nullptr) {
      player_ = std::make_unique<WavePlayer>(kSoundFormat, std::make_shared<SoundSource>(std::move(sound)));
    }
  }
  ~DigitalVideo() override { stop(); }

  std::uint32_t units_per_second() const override { return 1000; }
  std::vector<Track> tracks() override { return {{0, length_ms_, true}}; }
  DWORD mode() override {
    std::lock_guard guard(mutex_);
    return playing_ ? MCI_MODE_PLAY : MCI_MODE_STOP;
  }
  std::uint64_t position() override {
    std::lock_guard guard(mutex_);
    return current();
  }

  MCIERROR play(std::uint64_t from, std::uint64_t to, PlayEnded ended) override {
    stop();
    if (window_) window_->show();
    std::uint64_t generation = 0;
    bool sound = false;
    {
      std::lock_guard guard(mutex_);
      from_ = from;
      to_ = to;
      started_us_ = orv::clock::now_us();
      ended_ = std::move(ended);
      playing_ = true;
      time_done_ = false;
      sound = player_ && from < to;
      sound_done_ = !sound;
      generation = generation_;
    }
    if (sound) {
      // Not under the lock: the sound's end takes it.
      if (MCIERROR e =
              player_->play(sound_frame(from), sound_frame(to), [this, generation](WPARAM) { part_done(generation, true); })) {
        stop();
        std::lock_guard guard(mutex_);
        from_ = from;
        return e;
      }
    }
    std::lock_guard guard(mutex_);
    if (generation != generation_) return 0;
    end_event_ = orv::clock::schedule_at(started_us_ + static_cast<orv::clock::Micros>(to - from) * 1000,
                                         [this, generation] { part_done(generation, false); });
    if (pictures_ && pictures_->seek(static_cast<std::int64_t>(from) * 1000) && decode_next()) show_due();
    return 0;
  }

  void stop() override {
    std::vector<orv::clock::EventId> events;
    {
      std::lock_guard guard(mutex_);
      from_ = current();
      ++generation_;
      playing_ = false;
      ended_ = nullptr;
      events = {end_event_, picture_event_};
      end_event_ = picture_event_ = orv::clock::kNoEvent;
    }
    // Outside the lock: a running event takes it.
    for (auto event : events) orv::clock::cancel(event);
    if (player_) player_->stop();
  }

  MCIERROR seek(std::uint64_t to) override {
    stop();
    std::lock_guard guard(mutex_);
    from_ = to;
    // The window shows the picture of the new position.
    if (pictures_ && pictures_->seek(static_cast<std::int64_t>(to) * 1000) && decode_next())
      window_->present(next_picture_);
    return 0;
  }

  std::string product() const override { return "Orvane digital video"; }

 private:
  // Caller holds mutex_.
  std::uint64_t current() const {
    if (!playing_) return from_;
    const auto played = static_cast<std::uint64_t>((orv::clock::now_us() - started_us_) / 1000);
    return std::min(from_ + played, to_);
  }

  // Decodes the picture after the one shown into next_picture_; false at the end. Holds mutex_.
  bool decode_next() {
    next_at_us_ = 0;
    return pictures_->next(next_picture_, next_at_us_);
  }

  // Shows the decoded picture and sets the event for the one after it. Holds mutex_.
  void show_due() {
    window_->present(next_picture_);
    picture_event_ = orv::clock::kNoEvent;
    const std::int64_t from_us = static_cast<std::int64_t>(from_) * 1000;
    const std::int64_t to_us = static_cast<std::int64_t>(to_) * 1000;
    if (!decode_next() || next_at_us_ >= to_us) return;
    const std::uint64_t generation = generation_;
    picture_event_ =
        orv::clock::schedule_at(started_us_ + std::max<std::int64_t>(0, next_at_us_ - from_us), [this, generation] {
          std::lock_guard guard(mutex_);
          if (generation == generation_) show_due();
        });
  }

  // The time or the sound of play `generation` is through; the play ends when both are.
  void part_done(std::uint64_t generation, bool sound) {
    PlayEnded ended;
    {
      std::lock_guard guard(mutex_);
      if (generation != generation_ || !playing_) return;
      (sound ? sound_done_ : time_done_) = true;
      if (!time_done_ || !sound_done_) return;
      if (!sound) end_event_ = orv::clock::kNoEvent;
      from_ = to_;
      playing_ = false;
      ended = std::move(ended_);
      ended_ = nullptr;
    }
    if (ended) ended(MCI_NOTIFY_SUCCESSFUL);
  }

  std::unique_ptr<VideoFile> file_;
  std::unique_ptr<VideoPictures> pictures_;
  std::unique_ptr<VideoWindow> window_;
  std::unique_ptr<WavePlayer> player_;
  std::uint64_t length_ms_ = 0;

  std::mutex mutex_;
  std::uint64_t generation_ = 0;  // which play the events and the sound's end belong to
  bool playing_ = false;
  bool time_done_ = false;
  bool sound_done_ = false;
  std::uint64_t from_ = 0;
  std::uint64_t to_ = 0;
  orv::clock::Micros started_us_ = 0;
  orv::clock::EventId end_event_ = orv::clock::kNoEvent;
  orv::clock::EventId picture_event_ = orv::clock::kNoEvent;
  std::vector<std::uint32_t> next_picture_;
  std::int64_t next_at_us_ = 0;
  PlayEnded ended_;
};

OpenResult open_video(const OpenRequest& request) {
  std::string why;
  bool missing = false;
  auto file = open_video_file(request.element, why, missing);
  if (!file) return base::unexpected(missing ? MCIERR_CANNOT_LOAD_DRIVER : MCIERR_INVALID_FILE);
  auto pictures = file->facts().width > 0 ? file->pictures() : nullptr;
  if (file->facts().width > 0) {
    // A file whose first picture does not decode is refused now, not half way through a play.
    std::vector<std::uint32_t> probe(static_cast<std::size_t>(file->facts().width) *
                                     static_cast<std::size_t>(file->facts().height));
    std::int64_t at = 0;
    if (!pictures || !pictures->seek(0) || !pictures->next(probe, at)) return base::unexpected(MCIERR_INVALID_FILE);
  }
  if (file->facts().length_us <= 0) return base::unexpected(MCIERR_INVALID_FILE);
  const std::string title = std::filesystem::path(request.element).filename().string();
  return std::unique_ptr<Medium>(std::make_unique<DigitalVideo>(std::move(file), std::move(pictures), title));
}

}  // namespace

Driver digital_video_driver() {
  Driver d;
  d.name = "digitalvideo";
  d.uses_files = true;
  d.has_video = true;
  d.open = open_video;
  return d;
}

}  // namespace orv::mci
