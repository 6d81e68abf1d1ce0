// "test": a device of any type for tests and for trying PDECK's device paths where no real one
// exists (overlay, DAT, VCR, videodisc). "test:60000,45000" has two tracks of those many
// milliseconds; the play runs on the platform clock and makes no sound.
#include <platform/clock.h>

#include <mutex>

#include "mci/mci_drivers.h"

namespace orv::mci {
namespace {

// A pending end_event_ is the one sign of a play: mode(), current() and finish() all go by it.
// While it is set the position is worked out from the clock; otherwise from_ holds it. mutex_
// guards everything that changes.
class TestDevice final : public Medium {
 public:
  explicit TestDevice(std::vector<Track> tracks) : tracks_(std::move(tracks)) {}
  ~TestDevice() override { stop(); }

  std::uint32_t units_per_second() const override { return 1000; }
  std::vector<Track> tracks() override {
    std::lock_guard guard(mutex_);
    return door_open_ ? std::vector<Track>{} : tracks_;
  }
  DWORD mode() override {
    std::lock_guard guard(mutex_);
    if (door_open_) return MCI_MODE_OPEN;
    return end_event_ != orv::clock::kNoEvent ? MCI_MODE_PLAY : MCI_MODE_STOP;
  }
  std::uint64_t position() override {
    std::lock_guard guard(mutex_);
    return current();
  }
  MCIERROR play(std::uint64_t from, std::uint64_t to, PlayEnded ended) override {
    // Before the guard, since stop() takes the same non-recursive mutex.
    stop();
    std::lock_guard guard(mutex_);
    from_ = from;
    to_ = to;
    started_us_ = orv::clock::now_us();
    ended_ = std::move(ended);
    // Positions are milliseconds and the clock runs in microseconds: a play from 5000 to 8000 ends
    // 3,000,000 after its start.
    end_event_ = orv::clock::schedule_at(started_us_ + static_cast<orv::clock::Micros>(to - from) * 1000,
                                         [this] { finish(); });
    return 0;
  }
  void stop() override {
    orv::clock::EventId event = orv::clock::kNoEvent;
    {
      std::lock_guard guard(mutex_);
      // Must come before end_event_ is cleared: after that, current() would return the old from_
      // and the time played would be lost.
      from_ = current();
      event = end_event_;
      end_event_ = orv::clock::kNoEvent;
      ended_ = nullptr;
    }
    orv::clock::cancel(event);  // outside the lock: the event takes it
  }
  MCIERROR seek(std::uint64_t to) override {
    stop();
    std::lock_guard guard(mutex_);
    from_ = to;
    return 0;
  }
  MCIERROR set_door(bool open) override {
    stop();
    std::lock_guard guard(mutex_);
    // Only closing an open door rewinds.
    if (door_open_ && !open) from_ = 0;
    door_open_ = open;
    return 0;
  }
  std::string product() const override { return "Orvane test device"; }

 private:
  // Caller holds mutex_.
  std::uint64_t current() const {
    if (end_event_ == orv::clock::kNoEvent) return from_;
    const auto played = static_cast<std::uint64_t>((orv::clock::now_us() - started_us_) / 1000);
    // Started from 2000, the position is 3500 after 1.5 seconds. The cap holds it at the end if
    // the event runs late.
    return std::min(from_ + played, to_);
  }
  void finish() {
    PlayEnded ended;
    {
      std::lock_guard guard(mutex_);
      // A stop() that took the lock first has cleared the id, so a late event reports nothing.
      if (end_event_ == orv::clock::kNoEvent) return;
      end_event_ = orv::clock::kNoEvent;
      from_ = to_;
      ended = std::move(ended_);
      ended_ = nullptr;
    }
    // Called without the lock, so the callback may use the device's own methods.
    if (ended) ended(MCI_NOTIFY_SUCCESSFUL);
  }

  std::mutex mutex_;
  std::vector<Track> tracks_;
  bool door_open_ = false;
  std::uint64_t from_ = 0;
  std::uint64_t to_ = 0;
  orv::clock::Micros started_us_ = 0;
  orv::clock::EventId end_event_ = orv::clock::kNoEvent;
  PlayEnded ended_;
};

// Lays the lengths end to end: "60000,45000" gives tracks at 0 and 60000. A malformed list is a
// hardware error; an empty one is a device that is not ready.
OpenResult open_test(const OpenRequest& request) {
  std::vector<Track> tracks;
  std::uint64_t start = 0;
  std::size_t at = 0;
  const std::string& text = request.argument;
  // `at` may equal the size, so that a trailing comma yields an empty item, which is refused:
  // "60000," fails.
  while (at <= text.size() && !text.empty()) {
    const auto comma = text.find(',', at);
    const std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    // Nine digits at most, and digits only, keep stoull from throwing.
    if (item.empty() || item.size() > 9 || item.find_first_not_of("0123456789") != std::string::npos) {
      return base::unexpected(MCIERR_HARDWARE);
    }
    const std::uint64_t length = std::stoull(item);
    if (length == 0 || tracks.size() == static_cast<std::size_t>(99)) return base::unexpected(MCIERR_HARDWARE);
    tracks.push_back({start, length, true});
    start += length;
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  if (tracks.empty()) return base::unexpected(MCIERR_DEVICE_NOT_READY);
  return std::unique_ptr<Medium>(std::make_unique<TestDevice>(std::move(tracks)));
}

}  // namespace

Driver test_device_driver() {
  Driver d;
  d.name = "test";
  d.can_eject = true;
  d.open = open_test;
  return d;
}

}  // namespace orv::mci
