// The synthesis end to end: rendering into a WAV file, real-time playback through the wave
// output under the manual clock, the end of a song, and the failures with their messages.
#include <gtest/gtest.h>
#include <platform/mmsystem.h>

#include <platform/testing/hooks.h>
#include <platform/user.h>

#include <chrono>
#include <cmath>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#include "support/manual_clock.h"
#include "support/temp_dir.h"
#include "support/temp_dir.h"
#include <seqlib/song_tools.h>

#include "synth/synthesis.h"
#include "synth_rig.h"
#include "wavetable/bank.h"

namespace {

using namespace synthtest;
using orv::seqlib::Message;
using orv::seqlib::synth::synthesis;

constexpr std::uint16_t kNo = wtb::kNoLoop;

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t le16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// A few bars on two channels and drums with a tempo change; every sample is cut by its note off.
void small_song(Song& song) {
  const int conductor = song.add_track(0);
  song.tempo(conductor, 480, 1000000);  // 60 bpm from tick 480: 120 ticks a second
  const int melody = song.add_track(0);
  const int bass = song.add_track(1, 1);
  const int drums = song.add_track(9);
  for (std::uint32_t beat = 0; beat < 8; ++beat) {
    song.note(melody, beat * 120, beat * 120 + 100, static_cast<std::uint8_t>(60 + beat));
    song.note(bass, beat * 120, beat * 120 + 110, 36);
    song.note(drums, beat * 120, beat * 120 + 10, beat % 2 ? 38 : 36);
  }
  song.finish();
}

std::vector<wtb::Instrument> small_table() {
  auto wave = [](double cycles, std::size_t length) {
    std::vector<std::uint8_t> d(length);
    for (std::size_t i = 0; i < length; ++i) d[i] = static_cast<std::uint8_t>(128 + 100 * std::sin(6.283185 * cycles * static_cast<double>(i) / static_cast<double>(length)));
    return d;
  };
  return table_of({{0, instrument(wave(20, 2000), 60, 22050, 1000, 1999)},
                   {1, instrument(wave(10, 2000), 48, 22050, 0, 1999)},
                   {164, instrument(ramp(3000), 60, 22050, kNo, 2999)},
                   {166, instrument(dc(60, 2500), 60, 22050, kNo, 2499)}});
}

class SynthesisTest : public orv::testing::ManualClockTest {
 protected:
  void TearDown() override {
    seqlib_.reset();
    orv::seqlib::wavetable::set_free_memory_for_testing(std::nullopt);
    ManualClockTest::TearDown();
  }

  void use(const orv::seqlib::TSampleCollection& samples) { ASSERT_TRUE(seqlib_->load(samples)); }

  Rendered render_song(TMidiSong* song, int bits = 16, bool stereo = false, int rate = 22050, WORD buffer = 8192) {
    return render(dir_.at("render" + std::to_string(renders_++) + ".wav"), song,
                  orv::seqlib::synth::OutputFormat{static_cast<std::uint32_t>(rate), bits, stereo ? 2 : 1}, 8, buffer);
  }

  static BOOL start(TMidiSong* song, bool loop = false) {
    return MIDI_PLAYBUFFER(nullptr, 22050, 16, FALSE, 8, 8192, nullptr, song, 0, loop ? TRUE : FALSE, 0, TRUE, 0);
  }

  // Plays through the wave output: the engine's timer services the buffers every 10 ms; a host
  // that forwards MM_WOM_DONE calls the same service in between. Returns the milliseconds until
  // the engine went idle (or `limit_ms`).
  static int play(TMidiSong* song, int limit_ms, int forwarded_per_tick = 0) {
    if (!start(song)) return -1;
    int ms = 0;
    while (MIDI_GETMODE() == MIDI_MODE_SYNTHESIS && ms < limit_ms) {
      for (int i = 0; i < forwarded_per_tick; ++i) MIDI_CALLBACK(MIDI_CALLBACK_WAVEDONE);
      advance_ms(10);
      ms += 10;
    }
    return ms;
  }

  orv::testing::TempDir dir_;
  MessageLog log_;
  std::unique_ptr<Seqlib> seqlib_ = std::make_unique<Seqlib>();
  int renders_ = 0;
};

TEST_F(SynthesisTest, RendersAWavFileThatEndsWithTheWholeLastBuffer) {
  Song song;
  small_song(song);
  const auto samples = collection_of(small_table());
  use(*samples);
  for (const int bits : {8, 16}) {
    for (const bool stereo : {false, true}) {
      SCOPED_TRACE(testing::Message() << bits << " bits, stereo " << stereo);
      const auto out = render_song(song.get(), bits, stereo, 22050, 1000);  // buffers of 992 bytes
      ASSERT_TRUE(out.ok);
      const auto& wav = out.file;
      ASSERT_GE(wav.size(), 44u);
      const std::uint32_t data = le32(wav, 40);
      const unsigned align = (stereo ? 2u : 1u) * (bits == 16 ? 2u : 1u);
      EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
      EXPECT_EQ(le32(wav, 4), data + 36);
      EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
      EXPECT_EQ(le32(wav, 16), 16u);
      EXPECT_EQ(le16(wav, 20), 1);
      EXPECT_EQ(le16(wav, 22), stereo ? 2 : 1);
      EXPECT_EQ(le32(wav, 24), 22050u);
      EXPECT_EQ(le32(wav, 28), 22050u * align);
      EXPECT_EQ(le16(wav, 32), align);
      EXPECT_EQ(le16(wav, 34), bits);
      EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
      EXPECT_EQ(wav.size(), 44u + data);
      EXPECT_EQ(data % 992, 0u);
      // 480 ticks at 240 a second, 480 more at 120 a second: 6 s; the file ends with the buffer
      // in which the last note falls silent.
      const double seconds = data / align / 22050.0;
      EXPECT_GT(seconds, 5.9);
      EXPECT_LT(seconds, 6.0 + 992.0 / align / 22050.0 + 0.01);
      EXPECT_EQ(MIDI_GETMODE(), MIDI_MODE_IDLE);
    }
  }
}

TEST_F(SynthesisTest, ALongSongRendersToTheLengthOfItsTempoMap) {
  // 60 s at 120 bpm (14400 ticks), then 30 s at 60 bpm (3600 ticks); a note on every beat.
  Song song(120, 120);
  const int conductor = song.add_track(0);
  song.tempo(conductor, 14400, 1000000);
  const int melody = song.add_track(0);
  for (std::uint32_t t = 0; t < 18000; t += 120) song.note(melody, t, t + 60, static_cast<std::uint8_t>(48 + t / 120 % 24));
  song.finish();
  const auto samples = collection_of(small_table());
  use(*samples);
  const auto out = render_song(song.get(), 8, false, 11025, 4096);
  ASSERT_TRUE(out.ok);
  // The last note off is at tick 17940 (89.5 s); the song ends in the buffer that holds it.
  const std::uint32_t end_frame = static_cast<std::uint32_t>(std::llround(89.5 * 11025));
  EXPECT_EQ(le32(out.file, 40), (end_frame / 4096 + 1) * 4096);
}

// A one-shot sample of 65535 bytes played 5 octaves below its root would sound for 194 s after
// the song's last event: the render stops a minute after it, or at the tools' shorter limit, and
// the file is complete either way.
TEST_F(SynthesisTest, ARenderStopsAMinuteAfterTheLastEventOrAtTheToolsLimit) {
  const auto samples = collection_of(table_of({{0, instrument(dc(228, 65535), 60, 11025)}}));
  use(*samples);
  Song song(120, 120);
  const int melody = song.add_track(0);
  song.note(melody, 0, 1, 0);  // tick 1 is 4 ms in
  song.finish();
  const struct {
    std::uint64_t limit_ms;
    std::uint32_t frames;
  } rows[] = {{0, 60004u * 11025 / 1000}, {2000, 22050}, {0, 60004u * 11025 / 1000}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.limit_ms);
    orv::seqlib::set_render_limit_ms(row.limit_ms);
    const auto out = render_song(song.get(), 8, false, 11025, 4096);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(le32(out.file, 40), row.frames);
    EXPECT_EQ(le32(out.file, 4), row.frames + 36);
    ASSERT_EQ(out.values.size(), row.frames);
    EXPECT_NE(out.values.back(), 0) << "the note still sounds where the render stops";
  }
  orv::seqlib::set_render_limit_ms(0);
  EXPECT_EQ(orv::seqlib::song_length_ms(song.get()), 4u);
}

TEST_F(SynthesisTest, AVoiceThatWouldLoopForEverPlaysItsSampleOutOnceTheTracksHaveEnded) {
  // Looped, and LoopEnd 0xFFFF: the note off does not stop it.
  const auto samples = collection_of(table_of({{0, instrument(dc(228, 5000), 60, 22050, 0, kNo)}}));
  use(*samples);
  Song song;
  song.note(song.add_track(0), 0, 240, 60);  // note off after 1 s
  song.finish();
  const auto out = render_song(song.get());
  ASSERT_TRUE(out.ok);
  const double seconds = static_cast<double>(out.values.size()) / 22050.0;
  EXPECT_GT(seconds, 1.0);
  EXPECT_LT(seconds, 1.0 + (5000.0 + 4096.0) / 22050.0);
  // Still sounding after the note off, silent at the end.
  EXPECT_EQ(out.values[22100], 99 * 32);
  EXPECT_EQ(out.values.back(), 0);

  const int ms = play(song.get(), 5000);
  EXPECT_LT(ms, 5000) << "real-time playback never ended";
}

TEST_F(SynthesisTest, RealTimePlaybackPlaysTheSameBytesAsTheRender) {
  Song song;
  small_song(song);
  const auto samples = collection_of(small_table());
  use(*samples);
  const auto rendered = render_song(song.get());
  ASSERT_TRUE(rendered.ok);

  for (const int forwarded : {0, 2}) {
    SCOPED_TRACE(testing::Message() << forwarded << " forwarded MM_WOM_DONE services per tick");
    const std::string path = dir_.at("captured" + std::to_string(forwarded) + ".wav");
    orv::testing::ScopedEnv device("ORVANE_WAVE_OUT", "capture:" + path);
    const int ms = play(song.get(), 20000, forwarded);
    ASSERT_EQ(MIDI_GETMODE(), MIDI_MODE_IDLE);
    Rendered captured;
    captured.file = read_file(path);
    decode(captured);
    ASSERT_GE(captured.values.size(), rendered.values.size());
    // The service fills two buffers before its end test, the render one: one buffer more at most.
    EXPECT_LE(captured.values.size(), rendered.values.size() + 4096);
    EXPECT_TRUE(std::equal(rendered.values.begin(), rendered.values.end(), captured.values.begin()));
    // The end comes once what was queued has played.
    EXPECT_GE(ms, static_cast<int>(captured.values.size() * 1000 / 22050));
  }
}

TEST_F(SynthesisTest, ALoopingSongStartsAgainInsteadOfEnding) {
  Song song;
  small_song(song);
  const auto samples = collection_of(small_table());
  use(*samples);
  ASSERT_TRUE(start(song.get(), true));
  advance_ms(9000);  // 6 s a pass
  EXPECT_EQ(MIDI_GETMODE(), MIDI_MODE_SYNTHESIS);
  EXPECT_GT(MIDI_GETPLAYPOSITION(), 0u);
  EXPECT_LT(MIDI_GETPLAYPOSITION(), 950u);  // the first pass ends at tick 950, near 5.9 s
}

TEST_F(SynthesisTest, InstrumentsOffLetsEverySoundingVoicePlayOutAndEndsTheSong) {
  // A note held for a minute on a looped sample.
  const auto samples = collection_of(table_of({{0, instrument(dc(228, 4000), 60, 22050, 100, 3999)}}));
  use(*samples);
  Song song;
  song.note(song.add_track(0), 0, 14400, 60);
  song.finish();
  ASSERT_TRUE(start(song.get(), true));
  advance_ms(1000);
  ASSERT_NE(synthesis().voices().voice(0).Step, 0);
  MIDI_INSTRUMENTSOFF();
  EXPECT_EQ(synthesis().voices().voice(0).LoopStart, kNo);
  EXPECT_EQ(synthesis().voices().voice(0).LoopEnd, kNo);
  advance_ms(1000);  // 4000 samples play out in 0.18 s, the queued buffers in 0.75 s
  EXPECT_EQ(MIDI_GETMODE(), MIDI_MODE_IDLE);
}

TEST_F(SynthesisTest, SetInstrumentDataRetunesASoundingVoice) {
  const auto samples = collection_of(table_of({{0, instrument(dc(228, 4000), 60, 22050, 100, 3999)}}));
  use(*samples);
  Song song;
  song.note(song.add_track(0), 0, 14400, 60);
  song.finish();
  ASSERT_TRUE(start(song.get()));
  const auto& voice = synthesis().voices().voice(0);
  ASSERT_EQ(voice.Divisor, 261);
  MIDI_SETINSTRUMENTDATA(0, 11025, 72, 10, 20);  // 523 * 22050 / 11025
  EXPECT_EQ(voice.Divisor, 1046);
  EXPECT_EQ(voice.LoopStart, 10);
  EXPECT_EQ(voice.LoopEnd, 20);
  MIDI_SETINSTRUMENTDATA(40, 11025, 60, 0, 0);  // no voice 40 and no sample 40: nothing happens
  MIDI_SETINSTRUMENTDATA(1, 11025, 60, 0, 0);   // voice 1 is silent: nothing happens
  EXPECT_EQ(synthesis().voices().voice(1).Divisor, 0);
  MIDI_RESET();
  MIDI_SETINSTRUMENTDATA(0, 22050, 60, 10, 20);  // not in mode 2
  EXPECT_EQ(voice.Divisor, 1046);
}

TEST_F(SynthesisTest, FailuresToStartShowTheirMessages) {
  Song song;
  small_song(song);
  const auto samples = collection_of(small_table());
  struct Row {
    const char* name;
    short wave_device;
    DWORD rate;
    std::optional<std::uint64_t> free_memory;
    const char* file;
    Message message;
  };
  const std::vector<Row> rows = {
      {"no such sound card", 99, 22050, std::nullopt, nullptr, {31010, 31011}},
      {"a format the card cannot play", -1, 96000, std::nullopt, nullptr, {31006, 31007}},
      {"memory short for the buffers", -1, 22050, 8192 * 2 + 99999, nullptr, {31000, 31001}},
      {"a WAV file that cannot be created", -1, 22050, std::nullopt, "/nonexistent-folder/x.wav", {31047, 31045}},
  };
  orv::testing::ScopedEnv device("ORVANE_WAVE_OUT", "null");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    seqlib_.reset();
    seqlib_ = std::make_unique<Seqlib>(row.wave_device);
    use(*samples);
    log_.clear();
    orv::seqlib::wavetable::set_free_memory_for_testing(row.free_memory);
    EXPECT_FALSE(MIDI_PLAYBUFFER(nullptr, row.rate, 16, FALSE, 8, 8192, row.file, song.get(), 0, FALSE, 0, TRUE, 0));
    EXPECT_EQ(MIDI_GETMODE(), MIDI_MODE_IDLE);
    EXPECT_FALSE(synthesis().output_open());
    EXPECT_EQ(log_.boxes(), expected({row.message}));
  }
  // ShowErrors False silences the device's messages, not the file's.
  seqlib_.reset();
  seqlib_ = std::make_unique<Seqlib>(99);
  use(*samples);
  log_.clear();
  orv::seqlib::wavetable::set_free_memory_for_testing(std::nullopt);
  EXPECT_FALSE(MIDI_PLAYBUFFER(nullptr, 22050, 16, FALSE, 8, 8192, nullptr, song.get(), 0, FALSE, 0, FALSE, 0));
  EXPECT_FALSE(MIDI_PLAYBUFFER(nullptr, 22050, 16, FALSE, 8, 8192, "/nonexistent-folder/x.wav", song.get(), 0, FALSE, 0,
                               FALSE, 0));
  EXPECT_EQ(log_.boxes(), expected({{31047, 31045}}));
}

// A box's message loop runs the host's windows (which ask SEQLIB for its state) and the timer goes
// on meanwhile: each box here asks SEQLIB from another thread whether it answers while the box is up.
TEST_F(SynthesisTest, BoxesAreShownWithSeqlibFreeForOtherCallers) {
  Song song;
  small_song(song);
  const auto samples = collection_of(small_table());
  std::vector<std::string> seen;
  orv::testing_hooks::set_message_box_handler([&](HWND, LPCSTR text, LPCSTR, UINT) {
    // The asking thread is let go: while SEQLIB is held it can finish only once the box is gone.
    auto answer = std::make_shared<std::promise<void>>();
    std::future<void> asked = answer->get_future();
    std::thread([answer] {
      (void)MIDI_GETMODE();
      answer->set_value();
    }).detach();
    const bool answered = asked.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    seen.push_back(std::string(text) + (answered ? " / answered" : " / SEQLIB held"));
    return IDOK;
  });
  struct Row {
    const char* name;
    short wave_device;
    std::optional<std::uint64_t> free_memory;
    const char* file;
  };
  const std::vector<Row> rows = {
      {"no such sound card", 99, std::nullopt, nullptr},
      {"memory short for the buffers", -1, 8192 * 2 + 99999, nullptr},
      {"a WAV file that cannot be created", -1, std::nullopt, "/nonexistent-folder/x.wav"},
  };
  orv::testing::ScopedEnv device("ORVANE_WAVE_OUT", "null");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    seqlib_.reset();
    seqlib_ = std::make_unique<Seqlib>(row.wave_device);
    use(*samples);
    orv::seqlib::wavetable::set_free_memory_for_testing(row.free_memory);
    EXPECT_FALSE(MIDI_PLAYBUFFER(nullptr, 22050, 16, FALSE, 8, 8192, row.file, song.get(), 0, FALSE, 0, TRUE, 0));
  }
  orv::seqlib::wavetable::set_free_memory_for_testing(std::nullopt);
  EXPECT_FALSE(MIDI_LOADWAVETABLE(dir_.at("missing.wtb").c_str(), nullptr, TRUE, TRUE, TRUE));
  orv::testing_hooks::set_message_box_handler({});
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "Could not find selected Sound card. Please check the sound configuration! / answered",
                      "Insufficient memory for initializing Wave I/O buffers! / answered",
                      "An I/O error occured writing Wave file! / answered",
                      "An I/O error occured reading Wavetable file! / answered"}));
}

}  // namespace
