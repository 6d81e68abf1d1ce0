// A song opened through MCI: MIDI_INIT as PDECK does it, MIDI_EXPANDFILE, and MIDI_PLAYBUFFER to
// the MIDI output. Positions are milliseconds by the song's header tempo, as MIDI_GETPLAYTIME
// counts them. The end is seen by a poll on the platform clock every 10 ms (SEQLIB tells a
// window, and a driver has none), which also ends a play that has reached its MCI_TO.
#include "sequencer_driver.h"

#include <platform/clock.h>
#include <seqlib/seqlib.h>

#include <mutex>

namespace orv::seqlib_mci {
namespace {

constexpr orv::clock::Micros kPollUs = 10000;

class Sequencer final : public orv::mci::Medium {
 public:
  explicit Sequencer(std::unique_ptr<TMidiSong> song) : song_(std::move(song)) {
    length_ms_ = MIDI_POSTOTIME(song_.get(), MIDI_GETMAXPOS(song_.get(), -1));
  }
  ~Sequencer() override {
    stop();
    MIDI_DELETEFILE(song_.get());
    MIDI_DONE();
  }

  std::uint32_t units_per_second() const override { return 1000; }
  std::vector<orv::mci::Track> tracks() override { return {{0, length_ms_, true}}; }
  DWORD mode() override {
    std::lock_guard guard(mutex_);
    return active_ ? MCI_MODE_PLAY : MCI_MODE_STOP;
  }
  std::uint64_t position() override {
    std::lock_guard guard(mutex_);
    return active_ ? std::min<std::uint64_t>(MIDI_GETPLAYTIME(), to_) : position_;
  }

  MCIERROR play(std::uint64_t from, std::uint64_t to, orv::mci::PlayEnded ended) override {
    stop();
    if (from >= to) {
      {
        std::lock_guard guard(mutex_);
        position_ = to;
      }
      ended(MCI_NOTIFY_SUCCESSFUL);
      return 0;
    }
    // One song plays at a time in SEQLIB: one the program plays itself holds it.
    if (MIDI_GETMODE() != MIDI_MODE_IDLE) return MCIERR_SEQ_PORT_INUSE;
    MIDI_RESET();
    const DWORD start = MIDI_TIMETOPOS(song_.get(), static_cast<DWORD>(from));
    if (!MIDI_PLAYBUFFER(nullptr, 0, 0, FALSE, 0, 0, nullptr, song_.get(), start, FALSE, 0, FALSE, 8192)) {
      return MCIERR_INVALID_FILE;
    }
    std::lock_guard guard(mutex_);
    active_ = true;
    to_ = to;
    ended_ = std::move(ended);
    poll_ = orv::clock::schedule_at(orv::clock::now_us() + kPollUs, [this] { check(); });
    return 0;
  }

  void stop() override {
    orv::clock::EventId poll = orv::clock::kNoEvent;
    {
      std::lock_guard guard(mutex_);
      if (active_) position_ = std::min<std::uint64_t>(MIDI_GETPLAYTIME(), to_);
      active_ = false;
      ended_ = nullptr;
      poll = poll_;
      poll_ = orv::clock::kNoEvent;
    }
    // Outside the lock: cancel waits for a poll running on the timer thread, which takes it.
    orv::clock::cancel(poll);
    if (poll != orv::clock::kNoEvent) MIDI_RESET();
  }

  MCIERROR seek(std::uint64_t to) override {
    stop();
    std::lock_guard guard(mutex_);
    position_ = to;
    return 0;
  }
  std::string product() const override { return "Orvane sequencer (SEQLIB)"; }

 private:
  void check() {
    orv::mci::PlayEnded ended;
    {
      std::lock_guard guard(mutex_);
      if (!active_) return;
      const bool idle = MIDI_GETMODE() == MIDI_MODE_IDLE;
      if (!idle && MIDI_GETPLAYTIME() < to_) {
        poll_ = orv::clock::schedule_at(orv::clock::now_us() + kPollUs, [this] { check(); });
        return;
      }
      if (!idle) MIDI_RESET();
      active_ = false;
      position_ = to_;
      poll_ = orv::clock::kNoEvent;
      ended = std::move(ended_);
      ended_ = nullptr;
    }
    if (ended) ended(MCI_NOTIFY_SUCCESSFUL);
  }

  std::unique_ptr<TMidiSong> song_;
  std::uint64_t length_ms_ = 0;
  std::mutex mutex_;
  bool active_ = false;
  std::uint64_t to_ = 0;
  std::uint64_t position_ = 0;
  orv::mci::PlayEnded ended_;
  orv::clock::EventId poll_ = orv::clock::kNoEvent;
};

orv::mci::OpenResult open_song(const orv::mci::OpenRequest& request) {
  // No MIDI input, the default output, no wave device, a 10 ms timer: as PDECK starts SEQLIB.
  if (!MIDI_INIT(-2, -1, -2, 10, 10)) return orv::base::unexpected(MCIERR_SEQ_NOMIDIPRESENT);
  auto song = std::make_unique<TMidiSong>();
  if (!MIDI_EXPANDFILE(request.element.c_str(), 0, song.get(), nullptr, FALSE)) {
    MIDI_DELETEFILE(song.get());
    MIDI_DONE();
    return orv::base::unexpected(MCIERR_INVALID_FILE);
  }
  return std::unique_ptr<orv::mci::Medium>(std::make_unique<Sequencer>(std::move(song)));
}

}  // namespace

orv::mci::Driver sequencer_driver() {
  orv::mci::Driver d;
  d.name = "sequencer";
  d.uses_files = true;
  d.open = open_song;
  return d;
}

void install_sequencer() { orv::mci::install_driver(sequencer_driver()); }

}  // namespace orv::seqlib_mci
