// The film's song on the MIDI log and its samples in the wave capture, on the manual clock; and
// the sample film the library's About box plays.
#include <seqlib/playback.h>

#include <fstream>
#include <sstream>

#include "film_fixture.h"
#include "support/wav_writer.h"

namespace orv::testing::flm {
namespace {

// A song of one note: on at once, off a quarter (500 ms at the default tempo) later.
Bytes one_note_song() {
  const Bytes track = {0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00};
  return cat({{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96},
              {'M', 'T', 'r', 'k', 0, 0, 0, static_cast<std::uint8_t>(track.size())},
              track});
}

// One second of 8-bit mono sound at 8000 Hz, every byte telling its place.
Bytes one_second_wave() {
  Bytes samples(8000);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::uint8_t>(i % 251);
  return cat({{'R', 'I', 'F', 'F'}, le32(static_cast<std::uint32_t>(36 + samples.size())),
              {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}, le32(16), le16(1), le16(1), le32(8000), le32(8000), le16(1),
              le16(8), {'d', 'a', 't', 'a'}, le32(static_cast<std::uint32_t>(samples.size())), samples});
}

class FilmSound : public FilmTest {
 protected:
  void SetUp() override {
    FilmTest::SetUp();
    ASSERT_TRUE(MIDI_INIT(-2, -1, -2, 10, 10));
  }
  void TearDown() override {
    MIDI_DONE();
    FilmTest::TearDown();
  }

  // Times (ms since SEQLIB opened the device) of the log lines carrying `hex`.
  std::vector<double> sent(const std::string& hex) const {
    std::ifstream in(midi_log_);
    std::vector<double> times;
    for (std::string line; std::getline(in, line);) {
      std::istringstream fields(line);
      double ms = 0;
      std::string bytes;
      fields >> ms >> bytes;
      if (bytes == hex) times.push_back(ms);
    }
    return times;
  }
  std::size_t captured_bytes() const {
    std::ifstream in(capture_, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes.size() < 44 ? 0 : bytes.size() - 44;
  }
  Bytes captured_samples() const {
    std::ifstream in(capture_, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes.size() < 44 ? Bytes{} : Bytes(bytes.begin() + 44, bytes.end());
  }

  std::string midi_log_ = temp_.at("midi.log");
  std::string capture_ = temp_.at("capture.wav");
  ScopedEnv midi_out_{"ORVANE_MIDI_OUT", "log:" + midi_log_};
  ScopedEnv wave_out_{"ORVANE_WAVE_OUT", "capture:" + capture_};
};

TEST_F(FilmSound, TheSongStartsInTheTickOfItsCommandAndStopsAtItsStop) {
  Film film;
  // Ticks 0..3 pass; the song (repeated for ever, a note every 500 ms) starts at tick 4, 200 ms
  // after FM_PLAY; the stop at tick 12 (600 ms) comes before its second note.
  film.palette().fill(1).wait(10).sized(10, one_note_song()).raw({255}).fill(2).wait(30).op(19, 0).fill(3);
  film.wait(100).end();
  for (const DWORD options : {FO_MUSIC, DWORD{0x0020}, DWORD{0}}) {
    SCOPED_TRACE(options);
    const std::size_t before = sent("903c64").size();
    open(film, options);
    const double start = now_ms();
    EXPECT_EQ(trace(14), "11112222222233");
    run_for(1000);
    const std::vector<double> on = sent("903c64");
    if (options == 0) {
      EXPECT_EQ(on.size(), before);  // passed over, repeat byte and all: the film went on
    } else {
      ASSERT_EQ(on.size(), before + 1);
      EXPECT_NEAR(on.back(), start + 200, 10);
    }
    DestroyWindow(main());
  }
}

TEST_F(FilmSound, ASongWhosePortGoesAwayEndsAndTheFilmPlaysOnToItsEnd) {
  MIDI_DONE();  // the port opens with the loss in force
  const ScopedEnv loss("ORVANE_DEVICE_LOSS", "midi:1");
  ASSERT_TRUE(MIDI_INIT(-2, -1, -2, 10, 10));
  Film film;
  // The song repeats for ever; the port takes one message and goes at the next.
  film.palette().fill(1).sized(10, one_note_song()).raw({255}).fill(2).wait(30).fill(3).wait(30).end();
  open(film, FO_MUSIC);
  EXPECT_EQ(trace(4), "1222");
  run_for(600);
  EXPECT_EQ(MIDI_GETMODE(), 0) << "the song stopped, the film still plays";
  EXPECT_EQ(notify_->done(), 0);
  run_for(2000);
  EXPECT_EQ(notify_->done(), 1);
  DestroyWindow(main());
}

TEST_F(FilmSound, CdTracksPlayFromTheirStartStopAndResume) {
  const Bytes first = orv::testing::pattern_bytes(44100 * 4 / 2, 1);  // 0.5 s
  const Bytes second = orv::testing::pattern_bytes(44100 * 4, 2);     // 1 s
  temp_.make_dir("disc");
  orv::testing::write_wav_file(temp_.at("disc/1.wav"), 44100, 2, 16, first);
  orv::testing::write_wav_file(temp_.at("disc/2.wav"), 44100, 2, 16, second);
  const ScopedEnv disc("ORVANE_CDAUDIO", "folder:" + temp_.at("disc"));
  Film film;
  // Track 2 from tick 0; stopped at tick 6 (300 ms), resumed at tick 12 (600 ms), and the end at
  // tick 18 (900 ms) stops the disc: 600 ms of the track's start in all.
  film.palette().op(33, 1, {2}).fill(1).wait(20).op(34, 0).fill(2).wait(20).op(36, 0).fill(3).wait(20).end();
  open(film);
  EXPECT_EQ(trace(20), "11111122222233333333");
  EXPECT_EQ(notify_->done(), 1);
  const Bytes played = captured_samples();
  const std::size_t expected = 44100 * 4 * 6 / 10;
  EXPECT_NEAR(static_cast<double>(played.size()), static_cast<double>(expected), 4 * 441);
  const std::size_t same = std::min(played.size(), expected);
  EXPECT_TRUE(std::equal(played.begin(), played.begin() + static_cast<long>(same), second.begin()));
}

TEST_F(FilmSound, SamplesPlayFromFilesAndFromMemoryUntilTheirStop) {
  const Bytes wave = one_second_wave();
  // The sample starts at tick 4 (200 ms) and is stopped at tick 10 (500 ms): 300 ms of sound.
  Film sized;
  sized.palette().fill(1).wait(10).sized(11, wave).fill(2).wait(20).op(41, 0).fill(3).wait(100).end();
  Film with_size;  // W = 4: the size follows as 32 bits
  with_size.palette().fill(1).wait(10).op(11, 4, cat({le32(static_cast<std::uint32_t>(wave.size())), wave}));
  with_size.fill(2).wait(20).op(41, 0).fill(3).wait(100).end();
  for (int source = 0; source < 2; ++source) {
    SCOPED_TRACE(source == 0 ? "file" : "memory");
    const std::size_t before = captured_bytes();
    if (source == 0) {
      HWND window = main_window(0, 0, 320, 200, FO_FITWINDOW | FO_SAMPLES);
      ASSERT_EQ(open_file(window, write("sound.flm", sized.bytes())), 1);
      use(window);
    } else {
      open(with_size, FO_SAMPLES);
    }
    EXPECT_EQ(trace(12), "111122222233");
    run_for(500);
    const Bytes samples = captured_samples();
    ASSERT_GE(samples.size(), before);
    const std::size_t played = samples.size() - before;
    EXPECT_NEAR(static_cast<double>(played), 2400, 80);
    for (std::size_t i = 0; i < std::min<std::size_t>(played, 2000); ++i) {
      ASSERT_EQ(samples[before + i], i % 251) << "sample " << i;
    }
    DestroyWindow(main());
  }
}

TEST_F(FilmSound, APausedSampleResumesWhereItWas) {
  const Bytes wave = one_second_wave();
  // Starts at tick 4 (200 ms), paused at tick 8 (400 ms), resumed at tick 12 (600 ms), stopped at
  // tick 16 (800 ms): 400 ms of sound, without a gap.
  Film film;
  film.palette().fill(1).wait(10).sized(11, wave).fill(2).wait(10).op(43, 0).fill(3).wait(10).op(44, 0).fill(4);
  film.wait(10).op(41, 0).fill(5).wait(100).end();
  const std::size_t before = captured_bytes();
  HWND window = main_window(0, 0, 320, 200, FO_FITWINDOW | FO_SAMPLES);
  ASSERT_EQ(open_file(window, write("paused.flm", film.bytes())), 1);
  use(window);
  EXPECT_EQ(trace(18), "111122223333444455");
  const Bytes samples = captured_samples();
  ASSERT_GE(samples.size(), before);
  EXPECT_NEAR(static_cast<double>(samples.size() - before), 3200, 80);
  for (std::size_t i = 0; i + before < samples.size() && i < 3000; ++i) {
    ASSERT_EQ(samples[before + i], i % 251) << "sample " << i;
  }
}

// The About box's kind of film: a song for ever, a picture, three changes by pixel lists, and a
// jump back to the picture.
TEST_F(FilmSound, TheSampleFilmPlaysItsSongShowsItsPicturesAndRepeats) {
  Film film;
  film.rect(0, 0, 320, 160).sized(10, one_note_song()).raw({255}).fill(0).palette();
  const std::uint32_t picture_at = film.here();
  Bytes picture;  // four bands of 40 rows in colours 1..4, as runs of 80 pixels
  for (int row = 0; row < 160; ++row) {
    const auto colour = static_cast<std::uint8_t>(1 + row / 40);
    for (int run = 0; run < 320; run += 80) picture.insert(picture.end(), {0x80 + 80, colour});
  }
  film.sized(27, picture).wait(1100);
  for (std::uint8_t change = 5; change < 8; ++change) {
    film.op(12, 6, {static_cast<std::uint8_t>(change * 10), 0, 1, 0, 0, change}).wait(500);
  }
  film.jump(picture_at).end();
  open(film, FO_MUSIC | FO_SAMPLES);
  SendMessage(main(), FM_PLAY, 0, 0);
  input::run_until_idle();
  const auto shown = [&] {
    return std::string{index_at(0, 0), index_at(0, 50), index_at(0, 159), index_at(50, 0), index_at(60, 0),
                       index_at(70, 0), index_at(0, 199)};
  };
  const auto run_to = [&](double ms) { run_for(ms - now_ms()); };
  // Tick 0 draws nothing but the black frame; the picture comes on tick 1. The wait of 11 s at
  // tick 2 lets the first change come at tick 223 (11150 ms); the next come 101 ticks apart.
  run_to(50);
  EXPECT_EQ(shown(), "1241110");
  run_to(11100);
  EXPECT_EQ(shown(), "1241110");
  run_to(11150);
  EXPECT_EQ(shown(), "1245110");
  run_to(21400);
  EXPECT_EQ(shown(), "1245670");
  // At tick 529 (26450 ms) the jump draws the picture again: the changes are gone.
  run_to(26400);
  EXPECT_EQ(shown(), "1245670");
  run_to(26450);
  EXPECT_EQ(shown(), "1241110");
  EXPECT_EQ(notify_->done(), 0);
  EXPECT_TRUE(playing(main()));
  EXPECT_FALSE(sent("903c64").empty());
}

}  // namespace
}  // namespace orv::testing::flm
