// The engine's modes: the synthesis path through the synthesizer interface, and MIDI_RESET from
// every mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <seqlib/song_tools.h>

#include "engine/engine.h"
#include "exports/library.h"
#include "model/kinds.h"
#include "playback_support.h"
#include "support/message_box_capture.h"

namespace {

using namespace seqtest;
using orv::seqlib::engine::Engine;
using orv::seqlib::engine::Context;
using orv::seqlib::engine::SoundState;
using orv::seqlib::engine::SynthRequest;
namespace kind = orv::seqlib::kind;

// Stands in for the wavetable synthesizer: clocks the engine per "sample" the way a mixer does,
// and throws where a test asks it to.
class FakeSynth final : public orv::seqlib::engine::SoundOutput {
 public:
  enum class Throw { nothing, no_memory, other };

  bool ready() const override { return ready_; }
  bool open(Context&, const SynthRequest& request) override {
    raise(throw_in_open_);
    request_ = request;
    return true;
  }
  SoundState service(Context& context) override {
    raise(throw_in_service_);
    ++services_;
    for (int sample = 0; sample < 100; ++sample) {  // 100 samples at 10000/s: 10 ms a service
      context.dispatch_due();
      context.advance_clock();
    }
    return context.tracks_ended() ? SoundState::over : SoundState::playing;
  }
  bool drain() override { return true; }
  bool render(Context&, const SynthRequest&, std::uint64_t max_frames) override {
    ++renders_;
    render_frames_ = max_frames;
    return true;
  }
  void close() override { ++stops_; }
  void restart() override {}
  void ring_out() override {}
  void release_wavetable() override { ++releases_; }
  void play(Context&, const TMidiTrack& track, const TMidiEvent& event) override {
    played_.push_back(describe(event) + " ch" + std::to_string(track.Channel));
  }
  void begin_seek(Context&) override { ++seeks_; }
  void chase(Context&, const TMidiTrack&, const TMidiEvent& event) override { chased_.push_back(describe(event)); }

  bool ready_ = true;
  Throw throw_in_open_ = Throw::nothing;
  Throw throw_in_service_ = Throw::nothing;
  SynthRequest request_;
  std::uint64_t render_frames_ = 0;
  int services_ = 0, renders_ = 0, stops_ = 0, releases_ = 0, seeks_ = 0;
  std::vector<std::string> played_, chased_;

 private:
  static void raise(Throw what) {
    if (what == Throw::no_memory) throw std::bad_alloc();
    if (what == Throw::other) throw std::runtime_error("the fake's failure");
  }
};

class PlaybackModes : public PlaybackTest {
 protected:
  void SetUp() override {
    PlaybackTest::SetUp();
    orv::seqlib::exports::start_library();  // which installs the real synthesizer, replaced here
    {
      Engine::Access engine(Engine::instance());
      real_ = engine->install_sound_output(&synth_);
    }
    set_header(song_.get(), 120, 120);
    add_track(song_.get(), 0, 0, {lyric(0, "one")});
    add_track(song_.get(), 1, 3, {event(0, kind::kProgramChange, 5), event(100, kind::kNoteOn, 60, 90),
                                  event(200, kind::kNoteOff, 60, 0)});
  }
  void TearDown() override {
    PlaybackTest::TearDown();
    Engine::Access engine(Engine::instance());
    engine->install_sound_output(real_);
  }
  bool init_with_wave() {
    const bool ok = MIDI_INIT(-2, -1, 0, 10, 10) != FALSE;
    if (ok) inits_with_wave_++;
    return ok;
  }
  BOOL play_synthesis(DWORD start = 0, const char* wave_file = nullptr) {
    return MIDI_PLAYBUFFER(window(), 10000, 16, TRUE, 24, 4096, wave_file, song_.get(), start, FALSE, 0, TRUE, 0);
  }
  void release() {
    for (; inits_with_wave_ > 0; --inits_with_wave_) MIDI_DONE();
  }

  FakeSynth synth_;
  orv::seqlib::engine::SoundOutput* real_ = nullptr;
  Song song_;
  int inits_with_wave_ = 0;
};

TEST_F(PlaybackModes, TheSynthesisTakesTheEventsTheClockAndTheTimerThroughItsInterface) {
  ASSERT_TRUE(init_with_wave());
  EXPECT_EQ(synth_.releases_, 1);  // MIDI_INIT forgets any wavetable
  ASSERT_TRUE(play_synthesis(50));
  EXPECT_EQ(MIDI_GETMODE(), MIDI_MODE_SYNTHESIS);
  // MIDI_PLAYBUFFER's synthesis arguments arrive as given.
  EXPECT_EQ(synth_.request_.sample_rate, 10000u);
  EXPECT_EQ(synth_.request_.bits, 16);
  EXPECT_TRUE(synth_.request_.stereo);
  EXPECT_EQ(synth_.request_.voices, 24);
  EXPECT_EQ(synth_.request_.buffer_size, 4096);
  EXPECT_FALSE(synth_.request_.has_wave_file);
  EXPECT_EQ(synth_.request_.wave_device, 0);
  EXPECT_TRUE(synth_.request_.show_errors);
  EXPECT_EQ(synth_.request_.window, window());
  // The seek to 50 chased the program change through the synthesizer.
  EXPECT_EQ(synth_.seeks_, 1);
  EXPECT_EQ(synth_.chased_, (std::vector<std::string>{"0 c0 5 0"}));
  // The start services the buffers at once: 10 ms of sound from 50.
  EXPECT_EQ(synth_.services_, 1);
  EXPECT_EQ(MIDI_GETPLAYPOSITION(), 52u);

  advance_ms(100);
  EXPECT_EQ(synth_.services_, 11);  // every timer tick services the buffers
  MIDI_CALLBACK(957);               // and so does a host passing MM_WOM_DONE on
  EXPECT_EQ(synth_.services_, 12);
  EXPECT_TRUE(synth_.played_.empty());
  advance_ms(200);  // tick 100 at 240 ticks/s from 50
  EXPECT_EQ(synth_.played_, (std::vector<std::string>{"100 90 60 90 ch3"}));
  advance_ms(1000);
  EXPECT_EQ(synth_.played_.size(), 2u);
  EXPECT_EQ(MIDI_GETMODE(), MIDI_MODE_IDLE);  // the fake ended the song through the engine's reset
  EXPECT_EQ(synth_.stops_, 1);
  EXPECT_TRUE(played().empty());  // nothing went to the MIDI device
  MIDI_CALLBACK(-2);                // nothing to render outside MIDI_PLAYBUFFER
  EXPECT_EQ(synth_.renders_, 0);
  release();
  EXPECT_EQ(synth_.releases_, 2);  // and the last MIDI_DONE releases it
}

// A render is bounded by the song's length through its tempo map and a minute of tail, or by the
// tools' shorter limit.
TEST_F(PlaybackModes, ARenderIsBoundedByTheSongsLengthOrTheToolsLimit) {
  ASSERT_TRUE(init_with_wave());
  ASSERT_TRUE(play_synthesis(0, "C:\\OUT.WAV"));
  EXPECT_EQ(synth_.renders_, 1);
  EXPECT_EQ(synth_.request_.wave_file, "C:\\OUT.WAV");
  EXPECT_EQ(MIDI_GETMODE(), MIDI_MODE_IDLE);  // a render never leaves the engine in mode 2
  EXPECT_EQ(synth_.services_, 0);
  // The last event at tick 200 of 240 a second: 833 ms, and 60 s of tail, at 10000 frames a second.
  EXPECT_EQ(synth_.render_frames_, 608330u);
  orv::seqlib::set_render_limit_ms(1500);
  ASSERT_TRUE(play_synthesis(0, "C:\\OUT.WAV"));
  EXPECT_EQ(synth_.render_frames_, 15000u);
  orv::seqlib::set_render_limit_ms(120000);  // a limit above the song's own bound changes nothing
  ASSERT_TRUE(play_synthesis(0, "C:\\OUT.WAV"));
  EXPECT_EQ(synth_.render_frames_, 608330u);
  orv::seqlib::set_render_limit_ms(0);
  advance_ms(100);
  EXPECT_EQ(synth_.services_, 0);  // no timer was started
  release();
}

// No exception leaves an export: the playback stops, the export returns its failure, a failure
// for want of memory shows the library's message (when errors are shown), and the next start works.
TEST_F(PlaybackModes, AnExceptionInsideTheEngineNeverLeavesAnExport) {
  orv::testing::MessageBoxCapture boxes;
  ASSERT_TRUE(init_with_wave());
  const struct {
    const char* name;
    FakeSynth::Throw what;
    BOOL show_errors;
    std::vector<std::string> texts;
  } rows[] = {
      {"out of memory", FakeSynth::Throw::no_memory, TRUE, {"Insufficient memory for initializing Wave I/O buffers!"}},
      {"out of memory, errors not shown", FakeSynth::Throw::no_memory, FALSE, {}},
      {"another failure", FakeSynth::Throw::other, TRUE, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    boxes.clear();
    synth_.throw_in_open_ = row.what;
    EXPECT_FALSE(MIDI_PLAYBUFFER(window(), 10000, 16, FALSE, 8, 4096, nullptr, song_.get(), 0, FALSE, 0,
                                 row.show_errors, 0));
    EXPECT_EQ(MIDI_GETMODE(), MIDI_MODE_IDLE);
    std::vector<std::string> texts;
    for (const auto& box : boxes.boxes()) texts.push_back(box.text);
    EXPECT_EQ(texts, row.texts);
  }
  synth_.throw_in_open_ = FakeSynth::Throw::nothing;

  // On the timer's thread: the song stops as if reset, and time goes on without it.
  ASSERT_TRUE(play_synthesis());
  notifications();
  synth_.throw_in_service_ = FakeSynth::Throw::no_memory;
  advance_ms(10);
  EXPECT_EQ(MIDI_GETMODE(), MIDI_MODE_IDLE);
  const auto posted = notifications();
  EXPECT_EQ(std::count_if(posted.begin(), posted.end(), [](const Notification& n) { return n.message == SM_PLAYEND; }), 1);
  synth_.throw_in_service_ = FakeSynth::Throw::nothing;
  const int services = synth_.services_;
  advance_ms(100);
  EXPECT_EQ(synth_.services_, services);
  ASSERT_TRUE(play_synthesis());
  EXPECT_EQ(MIDI_GETMODE(), MIDI_MODE_SYNTHESIS);
  MIDI_RESET();
  release();
}

TEST_F(PlaybackModes, TheExitProcedureStopsWhatPlays) {
  EXPECT_EQ(WEP(0), 1);  // before any start too
  ASSERT_TRUE(init_with_wave());
  ASSERT_TRUE(play_synthesis());
  notifications();
  EXPECT_EQ(WEP(0), 1);
  EXPECT_EQ(MIDI_GETMODE(), MIDI_MODE_IDLE);
  EXPECT_EQ(synth_.stops_, 1);
  const auto posted = notifications();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].message, SM_PLAYEND);
  release();
}

TEST_F(PlaybackModes, WithoutAWaveDeviceOrWavetableASampleRatePlaysToTheMidiOutput) {
  ASSERT_TRUE(init());
  ASSERT_TRUE(play_synthesis());
  EXPECT_EQ(MIDI_GETMODE(), MIDI_MODE_PLAYING);
  MIDI_RESET();
  done();
  synth_.ready_ = false;
  ASSERT_TRUE(init_with_wave());
  ASSERT_TRUE(play_synthesis());
  EXPECT_EQ(MIDI_GETMODE(), MIDI_MODE_PLAYING);
  MIDI_RESET();
  release();
}

TEST_F(PlaybackModes, ResetFromEveryMode) {
  struct Row {
    const char* name;
    std::function<void()> enter;
    int playends;         // SM_PLAYEND posted by the reset
    bool output_reset;    // midiOutReset (anything was sent)
    int synth_stops;
  };
  const TMidiEvent note = event(0, kind::kNoteOn, 64, 1);
  const Row rows[] = {
      {"not initialised", [] {}, 0, false, 0},
      {"idle, nothing sent", [&] { ASSERT_TRUE(init_with_wave()); }, 0, false, 0},
      {"idle after a message",
       [&] {
         ASSERT_TRUE(init_with_wave());
         MIDI_SENDMESSAGE(0, &note);
       },
       0, true, 0},
      {"playing",
       [&] {
         ASSERT_TRUE(init_with_wave());
         MIDI_RESET();
         ASSERT_TRUE(MIDI_PLAYBUFFER(window(), 0, 0, FALSE, 0, 0, nullptr, song_.get(), 0, TRUE, 0, TRUE, 8192));
       },
       1, true, 0},
      {"synthesis",
       [&] {
         ASSERT_TRUE(init_with_wave());
         ASSERT_TRUE(play_synthesis());
       },
       1, false, 1},
      {"recording",
       [&] {
         ASSERT_TRUE(init_with_wave());
         Engine::Access engine(Engine::instance());
         engine->set_mode(MIDI_MODE_RECORDING);
         engine->set_recording_song(song_.get());
         ASSERT_TRUE(engine->play_buffer(window(), {}, nullptr, 0, false, 0, 0));
       },
       0, false, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    synth_.stops_ = 0;
    row.enter();
    advance_ms(30);
    notifications();
    const std::size_t lines = log().size();
    const int services = synth_.services_;
    MIDI_RESET();
    EXPECT_EQ(MIDI_GETMODE(), MIDI_MODE_IDLE);
    EXPECT_EQ(MIDI_GETPLAYPOSITION(), 0u);
    const auto posted = notifications();
    // A recording ends with SM_RECEND instead.
    const bool recording = std::string_view(row.name) == "recording";
    ASSERT_EQ(posted.size(), static_cast<std::size_t>(row.playends + (recording ? 1 : 0)));
    if (row.playends > 0) {
      EXPECT_EQ(posted[0].message, SM_PLAYEND);
      EXPECT_EQ(posted[0].lparam, reinterpret_cast<LPARAM>(song_.get()));
    }
    if (recording) {
      EXPECT_EQ(posted[0].message, SM_RECEND);
    }
    EXPECT_EQ(synth_.stops_, row.synth_stops);
    const std::size_t reset_lines = log().size() - lines;
    EXPECT_EQ(reset_lines > 0, row.output_reset);
    // No timer is left: time moves on and nothing more happens.
    advance_ms(100);
    EXPECT_EQ(log().size(), lines + reset_lines);
    EXPECT_EQ(synth_.services_, services);
    EXPECT_TRUE(notifications().empty());
    release();
  }
}

TEST_F(PlaybackModes, PlayingAgainWhilePlayingStopsTheFirstSong) {
  ASSERT_TRUE(init());
  MIDI_RESET();
  ASSERT_TRUE(MIDI_PLAYBUFFER(window(), 0, 0, FALSE, 0, 0, nullptr, song_.get(), 0, TRUE, 0, TRUE, 0));
  notifications();
  ASSERT_TRUE(MIDI_PLAYBUFFER(window(), 0, 0, FALSE, 0, 0, nullptr, song_.get(), 0, FALSE, 0, TRUE, 0));
  const auto posted = notifications();
  ASSERT_GE(posted.size(), 1u);
  EXPECT_EQ(posted[0].message, SM_PLAYEND);  // the first one ended
  // One timer only: the song takes its normal time (tick 200 at 240/s) and ends once.
  advance_ms(2000);
  int ends = 0;
  for (const auto& n : notifications()) ends += n.message == SM_PLAYEND;
  EXPECT_EQ(ends, 1);
  int note_ons = 0;
  for (const auto& line : sent_hex()) note_ons += line == "933c5a";
  EXPECT_EQ(note_ons, 1);
}

// The timer walks the playing song's blocks: releasing that song must take it from the engine
// first, so that no clock step is left walking freed tracks. Another song goes without effect.
TEST_F(PlaybackModes, ReleasingThePlayingSongStopsItBeforeItsTracksGo) {
  struct Row {
    const char* name;
    DWORD sample_rate;  // 0: MIDI output
    bool release_playing;
    BYTE mode_after;
  };
  const Row rows[] = {
      {"MIDI output", 0, true, MIDI_MODE_IDLE},
      {"synthesis", 10000, true, MIDI_MODE_IDLE},
      {"another song while one plays", 0, false, MIDI_MODE_PLAYING},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(init_with_wave());
    Song playing, other;
    for (TMidiSong* song : {playing.get(), other.get()}) {
      set_header(song, 120, 120);
      add_track(song, 0, 0, {lyric(0, "one")});
      add_track(song, 1, 2, {event(0, kind::kNoteOn, 60, 100), event(2400, kind::kNoteOff, 60, 0)});
    }
    MIDI_RESET();
    ASSERT_TRUE(MIDI_PLAYBUFFER(window(), row.sample_rate, 16, FALSE, 8, 4096, nullptr, playing.get(), 0, FALSE, 0,
                                TRUE, 8192));
    advance_ms(30);
    notifications();
    MIDI_DELETEFILE(row.release_playing ? playing.get() : other.get());
    EXPECT_EQ(MIDI_GETMODE(), row.mode_after);
    const auto posted = notifications();
    if (row.release_playing) {
      ASSERT_EQ(posted.size(), 1u);
      EXPECT_EQ(posted[0].message, SM_PLAYEND);
      EXPECT_EQ(posted[0].lparam, reinterpret_cast<LPARAM>(playing.get()));
    } else {
      EXPECT_TRUE(posted.empty());
    }
    MIDI_RESET();
    release();
  }
}

// A program that ends without MIDI_DONE still ends cleanly: the engine's output outlives the
// device tables it would close at exit.
TEST_F(PlaybackModes, AProgramThatEndsWhileSeqlibIsInitialisedExitsCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const TMidiEvent note = event(0, kind::kNoteOn, 60, 100);
        MIDI_INIT(-2, -1, -2, 10, 10);
        MIDI_SENDMESSAGE(0, &note);
        MIDI_DELETEFILE(song_.get());  // only SEQLIB's own state is left at exit
        // std::exit skips the fixture's destructor, which would remove the child's folder.
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(log_path()).parent_path(), ignored);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
