// The core of PCMLIB on bytes in memory: the chunk walk, the channel plans, mixing, ranges and the
// recording header.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/channel_plan.h"
#include "core/mixer.h"
#include "core/wave_layout.h"
#include "fixtures.h"
#include "support/wav_writer.h"

namespace orv::pcmlib::test {
namespace {

// Runs the chunk walk over bytes in memory. `offset` is where the RIFF header is expected, counted
// from the start of `bytes`.
LayoutError layout_of(const ByteVec& bytes, WaveLayout& layout, std::uint64_t offset = 0) {
  MemorySource source(bytes);
  return read_wave_layout(source, offset, layout);
}

// Eight bytes make one frame of four 16-bit channels. The length is even, so chunk() adds no pad
// byte and a file that ends with this chunk ends with the sound itself.
const ByteVec kSound = {1, 2, 3, 4, 5, 6, 7, 8};

TEST(WaveLayoutTest, FindsTheSoundPastEarlierChunksWithOrWithoutPadBytes) {
  // An assignment has 17 bytes, an odd length, so whether a pad byte follows it matters for
  // finding the next chunk.
  const ByteVec chni = assignment(true, {2, 3, 1, 0});
  const ByteVec fmt = chunk("fmt ", pcm_format(4, 11025, 16));
  const ByteVec data = chunk("data", kSound);
  struct Case {
    const char* name;
    std::vector<ByteVec> chunks;
    bool has_chni;
  };
  // Writers differ on the pad byte, so the walk must find the next chunk id both directly after an
  // odd body and one byte later. In the last case the data chunk ahead of "fmt " must be skipped:
  // its two 0xEE bytes are not the sound.
  const Case cases[] = {
      {"fmt and data", {fmt, data}, false},
      {"chni padded", {chunk("chni", chni, true), fmt, data}, true},
      {"chni unpadded", {chunk("chni", chni, false), fmt, data}, true},
      {"odd chunk padded, then chni", {chunk("JUNK", {9, 9, 9}, true), chunk("chni", chni), fmt, data}, true},
      {"odd chunk unpadded, then chni", {chunk("JUNK", {9, 9, 9}, false), chunk("chni", chni, false), fmt, data}, true},
      {"LIST and a data chunk before fmt", {chunk("LIST", {'I', 'N', 'F', 'O'}), chunk("data", {0xEE, 0xEE}), fmt, data}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The odd length also tells apart a walk that rounds positions in the whole file to even from
    // one that works relative to the WAVE data.
    const ByteVec prefix(333, 0xA5);  // the WAVE data may sit inside a larger file
    ByteVec file = prefix;
    const ByteVec wave = riff(c.chunks);
    file.insert(file.end(), wave.begin(), wave.end());
    // Bytes after the WAVE data: the sound's length must come from the chunk header, not from what
    // is left of the file.
    file.insert(file.end(), 50, 0x5A);
    WaveLayout layout;
    ASSERT_EQ(layout_of(file, layout, prefix.size()), LayoutError::none);
    EXPECT_EQ(layout.format.channels, 4);
    EXPECT_EQ(layout.format.samples_per_second, 11025u);
    EXPECT_EQ(layout.format.bits_per_sample, 16);
    EXPECT_EQ(layout.data_length, kSound.size());
    // The sound is the last thing in `wave`, so it starts its own length before the end. For "fmt
    // and data" the image has 12 + 24 + 16 = 52 bytes, which puts the sound at 333 + 52 - 8 = 377,
    // counted from the start of the file.
    EXPECT_EQ(layout.data_position, prefix.size() + wave.size() - kSound.size());
    ASSERT_EQ(layout.chni.has_value(), c.has_chni);
    if (c.has_chni) {
      EXPECT_EQ(ByteVec(layout.chni->begin(), layout.chni->end()), chni);
    }
  }
}

// Two outcomes are kept apart: bytes that are present but describe something unsupported give
// unknown_format with a refusal text, while headers that can't be found or read in full give
// read_error and leave the text empty.
TEST(WaveLayoutTest, RefusesOtherLayoutsAndReportsMissingHeadersAsReadErrors) {
  const ByteVec fmt = chunk("fmt ", pcm_format(1, 8000, 8));
  const ByteVec data = chunk("data", kSound);
  ByteVec extensible = pcm_format(1, 8000, 8);
  extensible.insert(extensible.end(), {0, 0});  // cbSize: an 18-byte format
  ByteVec not_riff = riff({fmt, data});
  // Turns the signature into "RIFX"; below, index 8 is the first letter of the form type, which
  // becomes "AAVE".
  not_riff[3] = 'X';
  ByteVec not_wave = riff({fmt, data});
  not_wave[8] = 'A';
  // JUNK starts right after the 12-byte RIFF header, so its id is at 12 and the low byte of its
  // length at 16.
  ByteVec huge_skip = riff({chunk("JUNK", {1, 2}), fmt, data});
  huge_skip[16] = 0xFF;  // JUNK claims 0x000000FF + 2 bytes: the walk runs past the end
  ByteVec cut_format = riff({fmt});
  // Leaves 12 of the 16 format bytes while the chunk header still promises 16.
  cut_format.resize(cut_format.size() - 4);
  struct Case {
    const char* name;
    ByteVec file;
    LayoutError error;
    std::string refusal = "";  // what the tools say PCMLIB does not read
  };
  // Chunks that are skipped ahead of "fmt " are refused between "fmt " and "data": there the sound
  // must follow at once. The channel and bit cases sit just outside what is read, such as 0 and 17
  // around the range 1 to 16.
  const Case cases[] = {
      {"empty", {}, LayoutError::read_error},
      {"not RIFF", not_riff, LayoutError::unknown_format, "no RIFF WAVE signature"},
      {"not WAVE", not_wave, LayoutError::unknown_format, "no RIFF WAVE signature"},
      {"fmt of 18 bytes", riff({chunk("fmt ", extensible), data}), LayoutError::unknown_format,
       "a \"fmt \" chunk of 18 bytes (only the 16-byte PCM format is read)"},
      {"LIST between fmt and data", riff({fmt, chunk("LIST", {'I', 'N', 'F', 'O'}), data}), LayoutError::unknown_format,
       "a \"LIST\" chunk between \"fmt \" and \"data\""},
      {"fact between fmt and data", riff({fmt, chunk("fact", {0, 1, 0, 0}), data}), LayoutError::unknown_format,
       "a \"fact\" chunk between \"fmt \" and \"data\""},
      {"fmt without data", riff({fmt}), LayoutError::read_error},
      {"not PCM", riff({chunk("fmt ", pcm_format(1, 8000, 8, 3)), data}), LayoutError::unknown_format,
       "format tag 3 (only 1, PCM, is read)"},
      {"0 channels", riff({chunk("fmt ", pcm_format(0, 8000, 8)), data}), LayoutError::unknown_format,
       "0 channels (1 to 16 are read)"},
      {"17 channels", riff({chunk("fmt ", pcm_format(17, 8000, 8)), data}), LayoutError::unknown_format,
       "17 channels (1 to 16 are read)"},
      {"24 bits", riff({chunk("fmt ", pcm_format(1, 8000, 24)), data}), LayoutError::unknown_format,
       "24 bits a sample (8 and 16 are read)"},
      {"4 bits", riff({chunk("fmt ", pcm_format(1, 8000, 4)), data}), LayoutError::unknown_format,
       "4 bits a sample (8 and 16 are read)"},
      {"chni of 16 bytes", riff({chunk("chni", ByteVec(16, 1)), fmt, data}), LayoutError::unknown_format,
       "a \"chni\" chunk of 16 bytes (17 are read)"},
      {"no fmt at all", riff({chunk("JUNK", {1, 2}), data}), LayoutError::read_error},
      {"chunk longer than the file", huge_skip, LayoutError::read_error},
      {"format cut short", cut_format, LayoutError::read_error},
  };
  for (const Case& c : cases) {
    WaveLayout layout;
    EXPECT_EQ(layout_of(c.file, layout), c.error) << c.name;
    EXPECT_EQ(layout.refusal, c.refusal) << c.name;
  }
  WaveLayout layout;
  EXPECT_EQ(layout_of(riff({fmt, data}), layout, 1000), LayoutError::read_error) << "offset past the end";
}

// In an assignment the first byte chooses stereo output and each further byte places one channel:
// 1 on both sides, 2 left, 3 right, 0 nowhere. A caller's map goes before the file's chni, and the
// default applies when there is neither.
TEST(ChannelPlanTest, ChoosesTheAssignmentAndWhetherToMix) {
  const ByteVec caller = assignment(false, {1, 1, 0, 0});
  // The chni goes in as a fixed array of 17 bytes, while the caller's map is a bare pointer, so
  // the builder's vector is copied over here.
  const std::array<std::uint8_t, 17> chni = [] {
    std::array<std::uint8_t, 17> a{};
    const ByteVec bytes = assignment(true, {2, 3, 1, 0});
    std::copy(bytes.begin(), bytes.end(), a.begin());
    return a;
  }();
  struct Case {
    const char* name;
    std::uint16_t channels;
    const std::uint8_t* caller;
    bool with_chni;
    StreamMode mode;
    bool stereo;
    int left, right;
  };
  const ByteVec mono_on_both_sides = assignment(true, {1});
  const ByteVec swapped = assignment(true, {3, 2});
  const ByteVec left_only = assignment(false, {2});
  const ByteVec out_of_range = assignment(true, {2, 3, 7, 9});
  // The counts say how many channels feed each side, and a channel on both sides counts twice. For
  // the chni {2, 3, 1, 0}, channels 0 and 2 reach the left and channels 1 and 2 the right, giving
  // 2 and 2. In these cases direct mode goes with the mono and stereo defaults; a map that swaps
  // or moves channels needs mixing even when the number of output channels stays the same.
  const Case cases[] = {
      {"mono default", 1, nullptr, false, StreamMode::direct, false, 1, 1},
      {"mono on both sides", 1, mono_on_both_sides.data(), false, StreamMode::mixing, true, 1, 1},
      {"mono mapped left", 1, left_only.data(), false, StreamMode::mixing, false, 1, 0},
      {"stereo default", 2, nullptr, false, StreamMode::direct, true, 1, 1},
      {"stereo swapped", 2, swapped.data(), false, StreamMode::mixing, true, 1, 1},
      {"4 channels default", 4, nullptr, false, StreamMode::mixing, true, 3, 3},
      {"4 channels chni", 4, nullptr, true, StreamMode::mixing, true, 2, 2},
      {"caller map beats chni", 4, caller.data(), true, StreamMode::mixing, false, 2, 2},
      {"values above 3 are unused", 4, out_of_range.data(), false, StreamMode::mixing, true, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WaveFormat format;
    format.channels = c.channels;
    format.bits_per_sample = 16;
    // The chni is handed over just for the cases that ask for it, so "caller map beats chni" is
    // the one where both compete.
    const PlayPlan plan = plan_playback(format, choose_assignment(c.channels, c.caller, c.with_chni ? std::optional(chni) : std::nullopt));
    EXPECT_EQ(plan.mode, c.mode);
    EXPECT_EQ(plan.assignment.stereo, c.stereo);
    EXPECT_EQ(plan.left_count, c.left);
    EXPECT_EQ(plan.right_count, c.right);
  }
}

// Plans playback from a caller's map alone, with no chni. The map is passed as a bare pointer
// without a length, so build it with assignment(), which gives the full 17 bytes whatever the
// channel count.
PlayPlan plan_for(std::uint16_t channels, std::uint16_t bits, const ByteVec& map) {
  WaveFormat format;
  format.channels = channels;
  format.bits_per_sample = bits;
  return plan_playback(format, choose_assignment(channels, map.data(), std::nullopt));
}

TEST(MixerTest, SixteenBitStereoMixTruncatesTowardZeroAndIgnoresUnusedChannels) {
  // Channel 0 goes left, 1 right, 2 to both sides and 3 nowhere. Channel 3 carries the extreme
  // values 32767 and -32768, so any leak from it would change the result visibly.
  const PlayPlan plan = plan_for(4, 16, assignment(true, {2, 3, 1, 0}));
  // Two frames and a half: the partial frame at the end is not mixed.
  ByteVec in = le16_samples({1000, -2000, 301, 32767, -5, 7, -2, -32768});
  in.insert(in.end(), {1, 2, 3});
  ByteVec out(8, 0xCC);
  // The return value counts bytes written: two whole frames, two sides, two bytes a sample.
  ASSERT_EQ(mix_frames(plan, in, out), 8u);
  // (1000 + 301) / 2, (-2000 + 301) / 2 = -849.5 -> -849, (-5 - 2) / 2 = -3.5 -> -3, (7 - 2) / 2
  EXPECT_EQ(samples_of(out), (std::vector<std::int16_t>{650, -849, -3, 2}));
}

TEST(MixerTest, MonoAndSilentSidesAndClipping) {
  struct Case {
    const char* name;
    std::uint16_t channels;
    std::uint16_t bits;
    ByteVec map;
    ByteVec in;
    ByteVec out;
  };
  // 8-bit samples are unsigned with silence at 128, so 138 and 107 stand for 10 and -21, and the
  // result -5 is stored as 123. In the case with nothing on the right, the left is (-100 - 301) /
  // 2 = -200.5 -> -200 and the right is silence, 0 in 16 bits.
  const Case cases[] = {
      // (10 - 21) / 2 = -5.5 -> -5; the channel mapped 0 is left out
      {"8-bit mono of three", 3, 8, assignment(false, {1, 2, 0}), {138, 107, 200}, {123}},
      // mapped right-only in a mono output: summed, but the left count is 0, so silence
      {"8-bit mono, no counted channel", 2, 8, assignment(false, {3, 3}), {200, 250}, {128}},
      // a right-only channel adds to the mono sum without being counted: 30000 + 30000 clips
      {"16-bit mono clips", 2, 16, assignment(false, {2, 3}), le16_samples({30000, 30000}), le16_samples({32767})},
      {"16-bit stereo, nothing on the right", 2, 16, assignment(true, {2, 2}), le16_samples({-100, -301}),
       le16_samples({-200, 0})},
      {"8-bit mono file on both sides", 1, 8, assignment(true, {1}), {0, 255}, {0, 0, 255, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PlayPlan plan = plan_for(c.channels, c.bits, c.map);
    // The filler is neither silence nor an expected sample, so a silent side passes only if the
    // mixer really writes it.
    ByteVec out(c.out.size(), 0xCC);
    EXPECT_EQ(mix_frames(plan, c.in, out), c.out.size());
    EXPECT_EQ(out, c.out);
  }
}

TEST(MixerTest, EveryChannelCountDividesExactlyOverTheWholeSampleRange) {
  // n channels, nearly the same value on each, from the lowest sample to the highest: the sums
  // cover -32768 * n .. 32767 * n.
  for (std::uint16_t n = 1; n <= 16; ++n) {
    SCOPED_TRACE(n);
    // With all n channels counted, the divisor is n. One channel is mapped differently from the
    // rest so that the map is not uniform.
    std::vector<std::uint8_t> map(n, kBoth);
    map[0] = n > 1 ? kLeft : kBoth;  // still counted in a mono output
    const PlayPlan plan = plan_for(n, 16, assignment(false, map));
    std::vector<std::int16_t> in;
    std::vector<std::int16_t> expected;
    std::vector<long> values;
    // Steps of 97 keep the run short at 676 values, the last of them 32707; the highest sample is
    // not on a step and is added by hand.
    for (long v = -32768; v < 32767; v += 97) values.push_back(v);
    values.push_back(32767);
    for (long v : values) {
      long sum = 0;
      for (std::uint16_t c = 0; c < n; ++c) {
        // v % 5 has the sign of v, so the offset is taken towards zero and grows with the channel,
        // up to 3 * 15 * 4 = 180. For v = 32767 the remainder is 2, and channel 1 gets 32761.
        // Unequal channels show up a mixer that reads one of them repeatedly, and they vary the
        // remainders of the division.
        const long sample = std::clamp(v - 3L * c * (v % 5), -32768L, 32767L);
        in.push_back(static_cast<std::int16_t>(sample));
        sum += sample;
      }
      // Integer division in C++ truncates toward zero, the rounding the mixer must match for
      // negative sums too.
      expected.push_back(static_cast<std::int16_t>(sum / n));
    }
    ByteVec out(expected.size() * 2);
    ASSERT_EQ(mix_frames(plan, le16_samples(in), out), out.size());
    EXPECT_EQ(samples_of(out), expected);
  }
}

TEST(SoundRangeTest, StaysInsideTheDataOnWholeFrames) {
  struct Case {
    std::uint32_t length, start, end, frame;
    SoundRange range;
  };
  // All values are bytes: `end` is exclusive, and the result is the number of bytes to skip and
  // the length to play. Bytes 1000 to 5000 give a skip of 1000 and a length of 4000. A start
  // beyond the end is pulled back to it, so 6000..5000 becomes an empty range at 5000 and the
  // length can't wrap around below zero.
  const Case cases[] = {
      {10000, 1000, 5000, 4, {1000, 4000}},
      {10000, 0, kToTheEnd, 4, {0, 10000}},
      {10000, 1002, kToTheEnd, 4, {1000, 9000}},  // a start inside a frame goes back to its start
      {10000, 0, 20000, 2, {0, 10000}},           // never past the data
      {10001, 0, kToTheEnd, 2, {0, 10000}},       // a trailing partial frame is left out
      {10000, 6000, 5000, 1, {5000, 0}},          // an empty range
      {10000, 20000, kToTheEnd, 1, {10000, 0}},
  };
  for (const Case& c : cases) {
    const SoundRange r = sound_range(c.length, c.start, c.end, c.frame);
    EXPECT_EQ(r.skip, c.range.skip) << c.start << ".." << c.end;
    EXPECT_EQ(r.length, c.range.length) << c.start << ".." << c.end;
  }
}

// Samples are interleaved, so the left side sees 100 and -200 and the right -3000 and 50; the
// level is the largest magnitude.
TEST(LevelTest, PeaksPerSideOnOneScale) {
  EXPECT_EQ(peak_level(le16_samples({100, -3000, -200, 50}), 2, 16).left, 200);
  EXPECT_EQ(peak_level(le16_samples({100, -3000, -200, 50}), 2, 16).right, 3000);
  // The magnitude of -32768 does not fit in 16 bits and is held at 32767. A mono file shows its
  // level on the right side as well.
  EXPECT_EQ(peak_level(le16_samples({-32768}), 1, 16).right, 32767);
  // 8-bit samples are taken relative to 128 and scaled by 256 to match 16 bits: on the left 130
  // gives 2 * 256 = 512, on the right 0 gives 128 * 256 = 32768, held at 32767.
  const Level eight = peak_level(ByteVec{128, 0, 130, 160}, 2, 8);
  EXPECT_EQ(eight.left, 512);
  EXPECT_EQ(eight.right, 32767);
}

}  // namespace
}  // namespace orv::pcmlib::test
