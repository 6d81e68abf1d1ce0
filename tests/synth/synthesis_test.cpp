// The synthesis end to end: rendering into a WAV file, real-time playback through the wave
// output under the manual clock, the end of a song, and the failures with their messages.
#include <gtest/gtest.h>
#include <platform/mmsystem.h>

#include <cmath>

#include "support/manual_clock.h"
#include "support/scoped_env.h"
#include "support/scratch_dir.h"
#include "synth/synthesis.h"
#include "synth_rig.h"
#include "wavetable/bank.h"

namespace {

using namespace synthtest;
using orv::seqlib::Message;
using orv::seqlib::synth::Service;
using orv::seqlib::synth::StartArgs;
using orv::seqlib::synth::Synthesis;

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
    synthesis_.stop();
    orv::seqlib::wavetable::set_free_memory_for_testing(std::nullopt);
    ManualClockTest::TearDown();
  }

  StartArgs args(TMidiSong* song, const char* file = nullptr) {
    StartArgs a;
    a.song = song;
    a.sample_rate_hz = 22050;
    a.bits = 16;
    a.voices = 8;
    a.buffer_size = 8192;
    a.wave_file = file;
    return a;
  }

  std::vector<std::uint8_t> render(const orv::seqlib::TSampleCollection* samples, StartArgs a) {
    const std::string path = dir_.file("render" + std::to_string(renders_++) + ".wav");
    a.wave_file = path.c_str();
    EXPECT_TRUE(synthesis_.start(a, samples));
    return read_file(path);
  }

  // What the engine does while playing: the buffer service every 10 ms from the periodic timer
  // until the end of the song. Returns the milliseconds played.
  int play(const StartArgs& a, const orv::seqlib::TSampleCollection* samples, int limit_ms, int extra_services = 0) {
    if (!synthesis_.start(a, samples)) return -1;
    ended_ = false;
    extra_services_ = extra_services;
    if (synthesis_.service() == Service::ended) return 0;
    const UINT timer = timeSetEvent(10, 10, &SynthesisTest::tick, reinterpret_cast<DWORD_PTR>(this), TIME_PERIODIC);
    int ms = 0;
    while (!ended_ && ms < limit_ms) {
      advance_ms(10);
      ms += 10;
    }
    timeKillEvent(timer);
    return ms;
  }

  static void CALLBACK tick(UINT, UINT, DWORD_PTR user, DWORD, DWORD) {
    auto* self = reinterpret_cast<SynthesisTest*>(user);
    if (self->ended_) return;
    // A host forwarding MM_WOM_DONE enters the same service between the timer's calls.
    for (int i = 0; i < self->extra_services_; ++i) self->synthesis_.service();
    if (self->synthesis_.service() == Service::ended) self->ended_ = true;
  }

  orv::testing::ScratchDir dir_;
  MessageLog log_;
  Synthesis synthesis_;
  bool ended_ = false;
  int extra_services_ = 0;
  int renders_ = 0;
};

TEST_F(SynthesisTest, RendersAWavFileThatEndsWithTheWholeLastBuffer) {
  Song song;
  small_song(song);
  const auto samples = collection_of(small_table());
  for (const int bits : {8, 16}) {
    for (const bool stereo : {false, true}) {
      SCOPED_TRACE(testing::Message() << bits << " bits, stereo " << stereo);
      StartArgs a = args(song.get());
      a.bits = bits;
      a.stereo = stereo;
      a.buffer_size = 1000;  // rounded down to 992
      const auto wav = render(samples.get(), a);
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
      // 480 ticks at 240 a second, 480 more at 120 a second: 6 s, and the last notes' tails.
      const double seconds = data / align / 22050.0;
      EXPECT_GT(seconds, 5.9);
      EXPECT_LT(seconds, 6.0 + 992.0 / align / 22050.0 + 0.01);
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
  StartArgs a = args(song.get());
  a.bits = 8;
  a.sample_rate_hz = 11025;
  a.buffer_size = 4096;
  const auto wav = render(samples.get(), a);
  const std::uint32_t data = le32(wav, 40);
  // The last note off is at tick 17940 (89.5 s); the song ends then, in the buffer that holds it.
  const std::uint32_t end_frame = static_cast<std::uint32_t>(std::llround(89.5 * 11025));
  EXPECT_EQ(data, (end_frame / 4096 + 1) * 4096);
}

TEST_F(SynthesisTest, AVoiceThatWouldLoopForEverPlaysItsSampleOutOnceTheTracksHaveEnded) {
  // Looped, and LoopEnd 0xFFFF: the note off does not stop it.
  const auto samples = collection_of(table_of({{0, instrument(dc(228, 5000), 60, 22050, 0, kNo)}}));
  Song song;
  song.note(song.add_track(0), 0, 240, 60);  // note off after 1 s
  song.finish();
  const auto wav = render(samples.get(), args(song.get()));
  const double seconds = le32(wav, 40) / 2 / 22050.0;
  EXPECT_GT(seconds, 1.0);
  EXPECT_LT(seconds, 1.0 + (5000.0 + 4096.0) / 22050.0);
  // Still sounding right after the last event, silent at the end.
  const std::size_t last = wav.size() - 2;
  EXPECT_EQ(le16(wav, 44 + 2 * 22100), 99 * 32);
  EXPECT_EQ(le16(wav, last), 0);

  ASSERT_LT(play(args(song.get()), samples.get(), 5000), 5000) << "real-time playback never ended";
}

TEST_F(SynthesisTest, RealTimePlaybackPlaysTheSameBytesAsTheRender) {
  Song song;
  small_song(song);
  const auto samples = collection_of(small_table());
  const auto rendered = render(samples.get(), args(song.get()));

  for (const int extra : {0, 2}) {
    SCOPED_TRACE(testing::Message() << extra << " forwarded MM_WOM_DONE services per tick");
    const std::string capture = dir_.file("captured" + std::to_string(extra) + ".wav");
    orv::testing::ScopedEnv device("ORVANE_WAVE_OUT", "capture:" + capture);
    const int ms = play(args(song.get()), samples.get(), 20000, extra);
    ASSERT_TRUE(ended_);
    synthesis_.stop();
    const auto captured = read_file(capture);
    ASSERT_GE(captured.size(), rendered.size());
    // The service fills two buffers before its end test, the render one: at most one more buffer.
    EXPECT_LE(captured.size(), rendered.size() + 8192);
    EXPECT_TRUE(std::equal(rendered.begin() + 44, rendered.end(), captured.begin() + 44));
    // The end comes once what was queued has played.
    EXPECT_GE(ms, static_cast<int>((captured.size() - 44) / 2 * 1000 / 22050));
  }
}

TEST_F(SynthesisTest, ALoopingSongStartsAgainInsteadOfEnding) {
  Song song;
  small_song(song);
  const auto samples = collection_of(small_table());
  StartArgs a = args(song.get());
  a.loop = true;
  EXPECT_EQ(play(a, samples.get(), 9000), 9000);
  EXPECT_FALSE(ended_);
  EXPECT_LT(synthesis_.transport().position(), 480u + 3 * 120);  // 9 s: well into the second pass
  EXPECT_GT(synthesis_.transport().position(), 0u);
}

TEST_F(SynthesisTest, InstrumentsOffLetsEverySoundingVoicePlayOutAndEndsTheSong) {
  // A note held for a minute on a looped sample.
  const auto samples = collection_of(table_of({{0, instrument(dc(228, 4000), 60, 22050, 100, 3999)}}));
  Song song;
  song.note(song.add_track(0), 0, 14400, 60);
  song.finish();
  ASSERT_TRUE(synthesis_.start(args(song.get()), samples.get()));
  synthesis_.service();
  advance_ms(1000);
  synthesis_.service();
  ASSERT_NE(synthesis_.voices().voice(0).Step, 0);
  synthesis_.instruments_off();
  EXPECT_EQ(synthesis_.voices().voice(0).LoopStart, kNo);
  EXPECT_EQ(synthesis_.voices().voice(0).LoopEnd, kNo);
  int services = 0;
  while (synthesis_.service() != Service::ended && services < 100) {
    advance_ms(100);
    ++services;
  }
  EXPECT_LT(services, 10);
}

TEST_F(SynthesisTest, SetInstrumentDataRetunesASoundingVoice) {
  const auto samples = collection_of(table_of({{0, instrument(dc(228, 4000), 60, 22050, 100, 3999)}}));
  Song song;
  song.note(song.add_track(0), 0, 14400, 60);
  song.finish();
  ASSERT_TRUE(synthesis_.start(args(song.get()), samples.get()));
  synthesis_.service();
  ASSERT_EQ(synthesis_.voices().voice(0).Divisor, 261);
  synthesis_.set_instrument_data(0, 11025, 72, 10, 20);  // 523 * 22050 / 11025
  EXPECT_EQ(synthesis_.voices().voice(0).Divisor, 1046);
  EXPECT_EQ(synthesis_.voices().voice(0).LoopStart, 10);
  EXPECT_EQ(synthesis_.voices().voice(0).LoopEnd, 20);
  synthesis_.set_instrument_data(40, 11025, 60, 0, 0);  // no voice 40: nothing happens
  synthesis_.set_instrument_data(1, 11025, 60, 0, 0);   // voice 1 silent: nothing happens
  EXPECT_EQ(synthesis_.voices().voice(1).Divisor, 0);
}

TEST_F(SynthesisTest, FailuresToStartShowTheirMessages) {
  Song song;
  small_song(song);
  const auto samples = collection_of(small_table());
  struct Row {
    const char* name;
    std::function<void(StartArgs&)> change;
    std::optional<std::uint64_t> free_memory;
    Message message;
  };
  const std::vector<Row> rows = {
      {"no such sound card", [](StartArgs& a) { a.wave_device = 99; }, std::nullopt, {31010, 31011}},
      {"format the card cannot play", [](StartArgs& a) { a.sample_rate_hz = 96000; }, std::nullopt, {31006, 31007}},
      {"memory short for the buffers", [](StartArgs&) {}, 8192 * 2 + 99999, {31000, 31001}},
      {"WAV file cannot be created", [](StartArgs& a) { a.wave_file = "/nonexistent-folder/x.wav"; }, std::nullopt,
       {31047, 31045}},
  };
  orv::testing::ScopedEnv device("ORVANE_WAVE_OUT", "null");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MessageLog::clear();
    orv::seqlib::wavetable::set_free_memory_for_testing(row.free_memory);
    StartArgs a = args(song.get());
    row.change(a);
    EXPECT_FALSE(synthesis_.start(a, samples.get()));
    EXPECT_FALSE(synthesis_.playing());
    EXPECT_EQ(MessageLog::messages(), std::vector<Message>{row.message});
  }
  // ShowErrors False silences the device messages, not the file's.
  MessageLog::clear();
  orv::seqlib::wavetable::set_free_memory_for_testing(std::nullopt);
  StartArgs a = args(song.get());
  a.show_errors = false;
  a.wave_device = 99;
  EXPECT_FALSE(synthesis_.start(a, samples.get()));
  a.wave_file = "/nonexistent-folder/x.wav";
  EXPECT_FALSE(synthesis_.start(a, samples.get()));
  EXPECT_EQ(MessageLog::messages(), (std::vector<Message>{{31047, 31045}}));
}

}  // namespace
