// The mixed output, byte for byte: voices, note handling and the mixing arithmetic.
//
// Most rows run at 24000 Hz with Division 120 and Tempo 120 (240 ticks a second), so tick t
// starts at frame 100 t, and a sample recorded at 24000 Hz with root key 60 played at key 60
// moves one index per frame. A voice's first frame outputs 0; frame f then outputs the byte the
// voice reached in frame f - 1.
#include <gtest/gtest.h>

#include <functional>

#include "model/kinds.h"
#include "support/temp_dir.h"
#include "synth_rig.h"

namespace {

using namespace synthtest;
namespace kind = orv::seqlib::kind;
using orv::seqlib::synth::OutputFormat;

constexpr std::uint32_t kRate = 24000;
constexpr std::uint16_t kNo = wtb::kNoLoop;

// (127 * (byte - 128)) >> 7 for the bytes the fixtures use.
constexpr int k229 = 100, k121 = -7, k228 = 99, k148 = 19, k68 = -60;

// Fifty equal bytes looped from 0 to 49 keep a steady level until the note off, whatever the key,
// so a row can check the mixing alone. The shift rounds down: held(121) at velocity 127 gives -889
// >> 7 = -7, not -6.
wtb::Instrument held(std::uint8_t value) { return instrument(dc(value, 50), 60, kRate, 0, 49); }

struct MixCase {
  const char* name;
  int bits;
  int voices;
  std::vector<std::pair<int, wtb::Instrument>> instruments;
  std::function<void(Song&)> build;
  // Values are signed in both formats, as decode returns them: an 8-bit output byte of 192 is
  // listed as 64.
  std::vector<std::pair<std::size_t, int>> expect;  // frame, value
  // Sets the output rate only; the rate a sample was recorded at belongs to its instrument.
  std::uint32_t rate = kRate;
};

const std::vector<MixCase>& cases() {
  static const std::vector<MixCase> all = {
      {"16-bit, one voice: full scale gives 126 * 256; the first frame is silent, the one-shot ends with its data",
       16, 1, {{0, instrument({7, 255, 0, 128, 200}, 60, kRate)}},
       [](Song& s) { s.note(s.add_track(0), 0, 50, 60); },
       {{0, 0}, {1, 32256}, {2, -32512}, {3, 0}, {4, 18176}, {5, 0}, {6, 0}}},
      {"8-bit, three voices 100 + 100 - 7: byte 192", 8, 3, {{0, held(229)}, {1, held(121)}},
       [](Song& s) {
         // All three notes start on tick 0 and each gets its own voice. The sum is 100 + 100 - 7 =
         // 193, and 193 div 3 = 64, stored as 64 + 128 = 192.
         s.note(s.add_track(0), 0, 5, 60);
         s.note(s.add_track(1), 0, 5, 60);
         s.note(s.add_track(2, 1), 0, 5, 60);
       },
       {{1, 192 - 128}, {50, 192 - 128}}},
      {"8-bit division truncates toward zero: -7 over two voices is -3", 8, 2, {{0, held(121)}},
       [](Song& s) { s.note(s.add_track(0), 0, 5, 60); }, {{1, -3}}},
      {"Voices 0 plays as one voice", 16, 0, {{0, held(229)}}, [](Song& s) { s.note(s.add_track(0), 0, 5, 60); },
       {{1, k229 * 256}}},
      {"16-bit, three voices: the sum scaled by 256 div 3", 16, 3, {{0, held(229)}},
       [](Song& s) { s.note(s.add_track(0), 0, 5, 60); }, {{1, k229 * 85}}},
      {"stealing takes the oldest voice; the old key's note off silences the new note", 16, 2,
       {{0, held(228)}, {1, held(148)}, {2, held(68)}},
       [](Song& s) {
         // With two voices, the note at tick 2 takes the voice of key 60, the one started first.
         // That voice still answers to the note off of key 60 at tick 3, so from frame 300 only
         // the 148 note is left, though key 64 is held until tick 10. Each voice is scaled by 256
         // div 2 = 128.
         s.note(s.add_track(0), 0, 3, 60);
         s.note(s.add_track(1, 1), 1, 10, 62);
         s.note(s.add_track(2, 2), 2, 10, 64);
       },
       {{50, k228 * 128}, {150, (k228 + k148) * 128}, {250, (k68 + k148) * 128}, {350, k148 * 128}}},
      {"stealing among equally old voices takes the later one", 16, 2, {{0, held(228)}, {1, held(148)}, {2, held(68)}},
       [](Song& s) {
         // Both voices start at tick 0, so age can't decide. The third note replaces the 148 voice
         // and leaves the 228 voice sounding.
         s.note(s.add_track(0), 0, 10, 60);
         s.note(s.add_track(1, 1), 0, 10, 60);
         s.note(s.add_track(2, 2), 1, 10, 60);
       },
       {{50, (k228 + k148) * 128}, {150, (k228 + k68) * 128}}},
      {"a one-shot sample sounds on after its note off until its data ends", 16, 1,
       {{0, instrument(dc(228, 300), 60, kRate)}}, [](Song& s) { s.note(s.add_track(0), 0, 1, 60); },
       {{150, k228 * 256}, {299, k228 * 256}, {300, 0}}},
      {"a sample with a loop end is cut off by its note off", 16, 1,
       {{0, instrument(dc(228, 300), 60, kRate, kNo, 299)}}, [](Song& s) { s.note(s.add_track(0), 0, 1, 60); },
       {{99, k228 * 256}, {100, 0}, {150, 0}}},
      {"a drum note plays instrument 128 + key at the sample's root pitch", 16, 1, {{166, instrument(ramp(200), 72, kRate)}},
       [](Song& s) { s.note(s.add_track(9), 0, 5, 38); },
       {{1, -127 * 256}, {2, -126 * 256}, {3, -125 * 256}}},
      {"a melodic note an octave above the root steps two indexes a frame", 16, 1, {{0, instrument(ramp(200), 72, kRate)}},
       [](Song& s) { s.note(s.add_track(0), 0, 5, 84); },
       {{1, -127 * 256}, {2, -125 * 256}, {3, -123 * 256}}},
      {"22050 Hz, root 60 at key 72: Divisor 261, Step 523, indexes 1, 4, 6, 8", 16, 1,
       {{0, instrument(ramp(200), 60, 22050)}}, [](Song& s) { s.note(s.add_track(0), 0, 5, 72); },
       {{1, -127 * 256}, {2, -124 * 256}, {3, -122 * 256}, {4, -120 * 256}}, 22050},
      {"a loop returns from its last index to its start", 16, 1, {{0, instrument(ramp(100), 60, kRate, 50, 99)}},
       [](Song& s) { s.note(s.add_track(0), 0, 5, 60); },
       {{99, -29 * 256}, {100, -78 * 256}, {149, -29 * 256}, {150, -78 * 256}}},
      {"track volume 50 halves the velocity", 16, 1, {{0, held(229)}},
       [](Song& s) {
         s.note(s.add_track(0), 0, 5, 60);
         // The velocity becomes 127 * 50 / 100 = 63 with the fraction dropped, so the output is
         // (63 * 101) >> 7 = 49, times 256.
         s.track(0)->Volume = 50;
       },
       {{1, ((63 * 101) >> 7) * 256}}},
      {"track volume 300 is limited to velocity 127", 16, 1, {{0, held(229)}},
       [](Song& s) {
         s.note(s.add_track(0), 0, 5, 60, 100);
         // 100 * 300 / 100 would be 300; the limit brings it to 127, which gives the same level as
         // an unscaled note at full velocity.
         s.track(0)->Volume = 300;
       },
       {{1, k229 * 256}}},
      {"the track's program sounds before any program change", 16, 1, {{0, held(228)}, {1, held(148)}},
       [](Song& s) { s.note(s.add_track(0, 1), 0, 5, 60); }, {{1, k148 * 256}}},
      {"a muted track's program change still applies; its notes do not sound", 16, 2, {{0, held(228)}, {1, held(148)}},
       [](Song& s) {
         const int muted = s.add_track(0);
         // Both tracks share channel 0, so this change selects instrument 1 for the other track's
         // note as well.
         s.add(muted, 0, kind::kProgramChange, 1);
         s.note(muted, 0, 5, 64);
         s.track(muted)->Mute = 1;
         // Starting at tick 1 leaves frames 0 to 99 to the muted note alone; the 0 expected at
         // frame 50 shows that it made no sound.
         s.note(s.add_track(0), 1, 5, 60);
       },
       {{50, 0}, {150, k148 * 128}}},
      {"positions past 65535 ticks go on without a jump", 8, 1, {{0, held(228)}},
       [](Song& s) {
         const int t = s.add_track(0);
         s.tempo(t, 0, 1000);  // 120000 ticks a second: 5 a frame
         // At 5 ticks a frame this note runs from frame 13000 to 13200 and passes tick 65536 near
         // frame 13107. Frame 13150 therefore checks that it is still held after the crossing, and
         // frame 13250 that its note off arrived on time.
         s.note(t, 65000, 66000, 60);
         // Lies wholly past 65535 ticks: frames 13800 to 14000.
         s.note(t, 69000, 70000, 60);
       },
       {{12000, 0}, {13150, k228}, {13250, 0}, {13900, k228}, {14100, 0}}},
  };
  return all;
}

TEST(Mixing, OutputBytesMatchTheArithmetic) {
  orv::testing::TempDir dir;
  for (const MixCase& c : cases()) {
    SCOPED_TRACE(c.name);
    Song song;
    c.build(song);
    // The queued events reach the song record only here, so this has to come after build and
    // before render.
    song.finish();
    const auto samples = collection_of(table_of(c.instruments));
    // A new player for each row keeps voices and programs from carrying over. Being declared after
    // song and samples, it is destroyed before them.
    Seqlib seqlib;
    ASSERT_TRUE(seqlib.load(*samples));
    const auto out = render(dir.at("mix.wav"), song.get(), OutputFormat{c.rate, c.bits, 1}, c.voices);
    ASSERT_TRUE(out.ok);
    for (const auto& [frame, value] : c.expect) {
      // A short render would otherwise be read past its end. As an ASSERT it ends the whole test,
      // while a wrong value below is only recorded and the remaining frames are still compared.
      ASSERT_LT(frame, out.values.size());
      EXPECT_EQ(out.values[frame], value) << "frame " << frame;
    }
  }
}

TEST(Mixing, StereoRepeatsTheMonoMixAndStepsTheClockPerFrame) {
  orv::testing::TempDir dir;
  Song song;
  // A start at tick 0 would fall on frame 0 however the clock counts; tick 1 tells a step per
  // frame from a step per channel sample.
  song.note(song.add_track(0), 1, 5, 60);
  song.finish();
  const auto samples = collection_of(table_of({{0, held(229)}}));
  Seqlib seqlib;
  ASSERT_TRUE(seqlib.load(*samples));
  const auto out = render(dir.at("stereo.wav"), song.get(), OutputFormat{kRate, 16, 2}, 1);
  ASSERT_EQ(out.channels, 2);
  // One entry is one frame, not one channel sample, so this makes frames 100 and 101 valid to
  // index.
  ASSERT_GT(out.values.size(), 200u);
  EXPECT_EQ(out.values[100], 0);  // the note starts at tick 1: frame 100, not frame 50
  EXPECT_EQ(out.values[101], k229 * 256);
  // Compares the lengths as well as every right sample with its left one.
  EXPECT_EQ(out.second, out.values);
}

}  // namespace
