// Playback through the capture device under the manual clock: the bytes the device receives are
// compared with the file's data or with the expected mix.
#include <platform/mmsystem_devices.h>

#include <cstring>

#include "support/wav_writer.h"
#include "voice_test_base.h"

namespace orv::pcmlib::test {
namespace {

using orv::testing::pattern_bytes;
using orv::testing::wav_image;

// Starts sounds with VOICE_DOUTPUT, moves the manual clock until they end, and compares the WAV
// the capture device wrote with one built in memory. Where just the final result matters, play()
// runs the round: new capture file, start, mode check, drain, idle check; captured() then reads
// the result. Tests that look into a running stream call VOICE_DOUTPUT themselves and step with
// advance_ms and deliver_messages, or with VOICE_CALLBACK when there is no window. Starts that
// must fail with a message go through expect_refusals, which repeats them with messages turned
// off.
class VoicePlayback : public VoiceTest {
 protected:
  // Plays a whole file and returns once the stream has ended by itself.
  void play(const std::string& file, DWORD buffer_size, const BYTE* map = nullptr, WORD mode = VOICE_PLAYING,
            DWORD start = 0, DWORD end = VOICE_TO_END, DWORD offset = 0) {
    // Must come before the start: otherwise the bytes of an earlier play would stand in the same
    // capture and the comparison would fail.
    fresh_capture();
    // A failed ASSERT leaves play() but not the calling test, which goes on to its own comparison
    // and reports a second failure there.
    ASSERT_TRUE(VOICE_DOUTPUT(window_, buffer_size, VOICE_DEVICE_MAPPER, start, end, map, file.c_str(), offset, TRUE));
    // Checked before the clock moves, while the stream is sure to be running. The mode tells
    // whether samples are mixed, not whether a map was passed: a 4-channel file without a map also
    // reports VOICE_PLAYING_MIXED.
    EXPECT_EQ(VOICE_GETMODE(), mode);
    run_until_idle();
    EXPECT_EQ(VOICE_GETMODE(), VOICE_IDLE);
  }
};

TEST_F(VoicePlayback, MonoPlaysUnchangedOrOnBothSidesWithACallerMap) {
  // With 4096-byte buffers this is two full ones and a last one of 1809 bytes, so a tail that is
  // dropped or padded shows up in the comparison.
  const ByteVec sound = pattern_bytes(10001, 3);  // not a whole number of buffers
  const std::string file = write("mono.wav", wav_image(11025, 1, 8, sound));
  play(file, 4096);
  EXPECT_EQ(captured(), wav_image(11025, 1, 8, sound));

  const ByteVec both_sides = assignment(true, {1});
  play(file, 4096, both_sides.data(), VOICE_PLAYING_MIXED);
  ByteVec stereo;
  // Both sides get the full sample, not half of it: 10001 mono bytes become 20002 stereo bytes.
  for (std::uint8_t s : sound) stereo.insert(stereo.end(), {s, s});
  EXPECT_EQ(captured(), wav_image(11025, 2, 8, stereo));
}

// A 4-channel 16-bit file made by sox, each channel a different wave.
class FourChannels : public VoicePlayback {
 protected:
  // Makes the sound once per test and checks its layout, because the offsets 12, 36 and 44 used
  // here and in with_chunks_before_format hold for a plain 44-byte header and no other.
  void SetUp() override {
    VoicePlayback::SetUp();
    const std::string made = path("sox4.wav");
    // "-t wavpcm" is what keeps the format chunk at 16 bytes; without it sox writes a longer one
    // for four channels, which the player refuses (see RefusedFilesShowTheirMessage). "-D" turns
    // dithering off.
    ASSERT_NO_FATAL_FAILURE(run_peer("sox", "-D -n -r 11025 -c 4 -b 16 -t wavpcm '" + made +
                                                "' synth 0.3 sine 300 square 500 sawtooth 700 triangle 900 vol 0.9"));
    sox_file_ = read_file(made);
    // Keeps the two memcmp calls below inside the file's bytes.
    ASSERT_GT(sox_file_.size(), 44u);
    ASSERT_EQ(std::memcmp(sox_file_.data() + 12, "fmt \x10\0\0\0", 8), 0) << "sox wrote a plain 16-byte format";
    ASSERT_EQ(std::memcmp(sox_file_.data() + 36, "data", 4), 0);
    // Takes everything after the header as sound, so it relies on "data" being the last chunk.
    samples_ = samples_of(ByteVec(sox_file_.begin() + 44, sox_file_.end()));
  }
  // The sox file with `extra` chunks between "WAVE" and "fmt ".
  ByteVec with_chunks_before_format(const ByteVec& extra) const {
    // Cuts after "WAVE", at byte 12; "fmt " and "data" follow the extra chunks unbroken, moved
    // back by extra.size() bytes.
    ByteVec out(sox_file_.begin(), sox_file_.begin() + 12);
    out.insert(out.end(), extra.begin(), extra.end());
    out.insert(out.end(), sox_file_.begin() + 12, sox_file_.end());
    return out;
  }
  ByteVec sox_file_;
  // Interleaved: channel c of frame f is at 4 * f + c, which is how the mixes below index it.
  std::vector<std::int16_t> samples_;
};

TEST_F(FourChannels, MixAsTheDefaultTheChniChunkOrTheCallersMapSay) {
  // One value per file channel, as chni_mix expects them: 2 goes left, 3 goes right, 1 goes to
  // both sides and 0 is left out. So channel 0 is left, 1 is right, 2 is on both and 3 is silent.
  const ByteVec chni = assignment(true, {2, 3, 1, 0});
  // Here the first argument is false and the output has one channel; 1 takes a channel in and 0
  // leaves it out.
  const ByteVec mono_of_first_two = assignment(false, {1, 1, 0, 0});
  using Mix = std::vector<std::int16_t> (*)(const std::vector<std::int16_t>&);
  // With no map from anywhere, channel 0 goes left, 1 goes right, and 2 and 3 go to both, so three
  // channels share a side. A frame of 300, 600, 90, -30 gives (300 + 90 - 30) / 3 = 120 and (600 +
  // 90 - 30) / 3 = 220. The sums are made in int, so they cannot overflow 16 bits, and the
  // division cuts towards zero.
  const Mix default_mix = [](const std::vector<std::int16_t>& s) {
    std::vector<std::int16_t> out;
    // Written as f + 3 < size so that a trailing part of a frame is skipped and a short or empty
    // input does not wrap the unsigned arithmetic.
    for (std::size_t f = 0; f + 3 < s.size(); f += 4) {
      out.push_back(static_cast<std::int16_t>((s[f] + s[f + 2] + s[f + 3]) / 3));
      out.push_back(static_cast<std::int16_t>((s[f + 1] + s[f + 2] + s[f + 3]) / 3));
    }
    return out;
  };
  // The divisor is the number of channels on that side, not the number in the file: 300, 600, 90,
  // -30 gives (300 + 90) / 2 = 195 and (600 + 90) / 2 = 345.
  const Mix chni_mix = [](const std::vector<std::int16_t>& s) {
    std::vector<std::int16_t> out;
    for (std::size_t f = 0; f + 3 < s.size(); f += 4) {
      out.push_back(static_cast<std::int16_t>((s[f] + s[f + 2]) / 2));
      out.push_back(static_cast<std::int16_t>((s[f + 1] + s[f + 2]) / 2));
    }
    return out;
  };
  // One output sample per frame: 300, 600, 90, -30 gives (300 + 600) / 2 = 450.
  const Mix mono_mix = [](const std::vector<std::int16_t>& s) {
    std::vector<std::int16_t> out;
    for (std::size_t f = 0; f + 3 < s.size(); f += 4) out.push_back(static_cast<std::int16_t>((s[f] + s[f + 1]) / 2));
    return out;
  };
  struct Case {
    const char* name;
    ByteVec file;
    // Null leaves the choice to the file's "chni" chunk or, without one, to the default. Otherwise
    // it points into mono_of_first_two, which outlives the cases.
    const BYTE* map;
    std::uint16_t channels;
    Mix mix;
  };
  const Case cases[] = {
      {"default", sox_file_, nullptr, 2, default_mix},
      {"chni padded", with_chunks_before_format(chunk("chni", chni, true)), nullptr, 2, chni_mix},
      {"chni unpadded", with_chunks_before_format(chunk("chni", chni, false)), nullptr, 2, chni_mix},
      {"odd chunk unpadded, then chni",
       with_chunks_before_format([&] {
         // Eight header bytes and three data bytes after offset 12 put "chni" at the odd offset
         // 23. A reader that takes a pad byte for granted would start one byte late and miss it.
         ByteVec c = chunk("JUNK", {1, 2, 3}, false);
         const ByteVec n = chunk("chni", chni, false);
         c.insert(c.end(), n.begin(), n.end());
         return c;
       }()),
       nullptr, 2, chni_mix},
      {"caller map beats chni", with_chunks_before_format(chunk("chni", chni)), mono_of_first_two.data(), 1, mono_mix},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = write("four.wav", c.file);
    play(file, 1000, c.map, VOICE_PLAYING_MIXED);
    const auto expected = c.mix(samples_);
    // An empty expectation would match a capture without sound and prove nothing.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(captured(), wav_image(11025, c.channels, 16, le16_samples(expected)));
  }
}

TEST_F(VoicePlayback, ByteRangesAndClipsInsideLargerFilesPlayExactlyTheirBytes) {
  const ByteVec sound = pattern_bytes(20000, 9);
  const ByteVec wave = wav_image(22050, 2, 16, sound);
  // The offset passed to VOICE_DOUTPUT is where the clip's "RIFF" stands, while start and end
  // count from its first sound byte. With 777 + 44 = 821, the range 1000 .. 5000 is bytes 1821 ..
  // 5821 of the film.
  ByteVec film(777, 0x11);  // other data before and after the clip, as in a film file
  film.insert(film.end(), wave.begin(), wave.end());
  film.insert(film.end(), 5000, 0x22);
  const std::string plain = write("plain.wav", wave);
  const std::string inside = write("film.bin", film);
  struct Case {
    const char* name;
    const std::string& file;
    DWORD offset, start, end;
    // What should be heard, as positions in `sound`. An end past the data is cut to it, 90000 to
    // 20000, and both ends go down to a whole 4-byte frame: 1001 to 1000 and 5003 to 5000.
    std::size_t from, to;
  };
  const Case cases[] = {
      {"1000 .. 5000", plain, 0, 1000, 5000, 1000, 5000},
      {"whole clip at 777", inside, 777, 0, VOICE_TO_END, 0, 20000},
      {"range of the clip at 777", inside, 777, 1000, 5000, 1000, 5000},
      {"end past the data", inside, 777, 16000, 90000, 16000, 20000},
      {"a range that splits frames", plain, 0, 1001, 5003, 1000, 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    play(c.file, 1024, nullptr, VOICE_PLAYING, c.start, c.end, c.offset);
    EXPECT_EQ(captured(), wav_image(22050, 2, 16, ByteVec(sound.begin() + c.from, sound.begin() + c.to)));
  }

  // Stays in place to the end of the test, so one check covers the empty ranges and the empty file
  // together.
  orv::testing::MessageBoxCapture boxes;
  // A range with no sound in it starts like any other and is over at its first service.
  const std::pair<DWORD, DWORD> empty_ranges[] = {{20000, VOICE_TO_END}, {5000, 5000}, {6000, 5000}, {30000, 40000}};
  for (const auto& [start, end] : empty_ranges) {
    // The ranges are empty in four ways: starting at the end of the data, start equal to end, end
    // before start, and starting past the data.
    EXPECT_TRUE(VOICE_DOUTPUT(window_, 1024, -1, start, end, nullptr, plain.c_str(), 0, TRUE)) << start << ".." << end;
    EXPECT_EQ(VOICE_GETMODE(), VOICE_IDLE) << start << ".." << end;
  }
  // An empty data chunk is refused, without a message.
  EXPECT_FALSE(VOICE_DOUTPUT(window_, 1024, -1, 0, VOICE_TO_END, nullptr, write("empty.wav", wav_image(22050, 2, 16, {})).c_str(), 0, TRUE));
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(VOICE_GETMODE(), VOICE_IDLE);
}

TEST_F(VoicePlayback, PauseHoldsThePositionAndResumePlaysTheRest) {
  const ByteVec sound = pattern_bytes(8000, 4);  // 1 s of 8 kHz 8-bit mono
  const std::string file = write("second.wav", wav_image(8000, 1, 8, sound));
  // A 2000-byte buffer lasts 250 ms, so the pause at 100 ms falls in the middle of the first one.
  ASSERT_TRUE(VOICE_DOUTPUT(window_, 2000, -1, 0, VOICE_TO_END, nullptr, file.c_str(), 0, TRUE));
  EXPECT_FALSE(VOICE_PAUSED());
  advance_ms(100);
  deliver_messages();
  VOICE_PAUSE();
  EXPECT_TRUE(VOICE_PAUSED());
  MMTIME at{};
  at.wType = TIME_BYTES;
  VOICE_GETPOSITION(&at);
  // 100 ms at 8000 bytes a second.
  EXPECT_EQ(at.u.cb, 800u);
  // Longer than the whole sound, so a device that kept running would have finished by now.
  advance_ms(5000);
  deliver_messages();
  VOICE_GETPOSITION(&at);
  EXPECT_EQ(at.u.cb, 800u);
  // A pause is not a mode of its own: a paused stream still counts as playing, and VOICE_PAUSED is
  // what tells the two apart.
  EXPECT_EQ(VOICE_GETMODE(), VOICE_PLAYING);
  VOICE_RESUME();
  EXPECT_FALSE(VOICE_PAUSED());
  run_until_idle();
  EXPECT_DOUBLE_EQ(now_ms(), 6000);  // 1 s of sound and 5 s of pause
  EXPECT_EQ(captured(), wav_image(8000, 1, 8, sound));

  // Stopping while paused must clear the pause as well.
  ASSERT_TRUE(VOICE_DOUTPUT(window_, 2000, -1, 0, VOICE_TO_END, nullptr, file.c_str(), 0, TRUE));
  VOICE_PAUSE();
  EXPECT_TRUE(VOICE_PAUSED());
  VOICE_STOP();
  EXPECT_FALSE(VOICE_PAUSED());
  VOICE_PAUSE();  // idle: nothing to pause
  EXPECT_FALSE(VOICE_PAUSED());
}

TEST_F(VoicePlayback, LevelAndPositionFollowTheBufferThatPlays) {
  // Two buffers of 16-bit mono: peaks 1000 and 20000.
  std::vector<std::int16_t> samples(1000, 0);
  // A 1000-byte buffer holds 500 samples, so this peak is in the first and sample 700 in the
  // second. It is negative because the level is the largest distance from zero.
  samples[10] = -1000;
  samples[700] = 20000;
  const std::string file = write("levels.wav", wav_image(10000, 1, 16, le16_samples(samples)));
  // Not zero, so that the zeros expected below must have been written by the call.
  WORD left = 1, right = 1;
  VOICE_GETLEVEL(&left, &right);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 0);
  MMTIME untouched{};
  untouched.wType = TIME_BYTES;
  untouched.u.cb = 12345;
  VOICE_GETPOSITION(&untouched);
  EXPECT_EQ(untouched.u.cb, 12345u) << "idle leaves the record alone";

  ASSERT_TRUE(VOICE_DOUTPUT(window_, 1000, -1, 0, VOICE_TO_END, nullptr, file.c_str(), 0, TRUE));
  VOICE_GETLEVEL(&left, &right);
  // The level is there before the clock has moved, and a mono sound reports it on both sides.
  EXPECT_EQ(left, 1000);
  EXPECT_EQ(right, 1000);
  advance_ms(50);  // the first buffer (50 ms) has played
  deliver_messages();
  VOICE_GETLEVEL(&left, &right);
  EXPECT_EQ(left, 20000);
  MMTIME at{};
  at.wType = TIME_SAMPLES;
  VOICE_GETPOSITION(&at);
  // Counted in samples this time: the 1000 bytes played are 500 samples of 2 bytes.
  EXPECT_EQ(at.u.sample, 500u);
  run_until_idle();
  VOICE_GETLEVEL(&left, &right);
  EXPECT_EQ(left, 0);
}

TEST_F(VoicePlayback, AFileShorterThanItsDataChunkPlaysWhatItHasThenEnds) {
  const ByteVec sound = pattern_bytes(6000, 2);
  ByteVec file = wav_image(8000, 1, 8, sound);
  // The length is stored low byte first, so 0x10, 0x27 reads as 0x2710 = 10000. The two upper
  // bytes are already zero for 6000.
  file[40] = 0x10;  // data length 10000: 4000 bytes are missing
  file[41] = 0x27;
  orv::testing::MessageBoxCapture boxes;
  play(write("short.wav", file), 4096);
  EXPECT_EQ(captured(), wav_image(8000, 1, 8, sound));
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(VoicePlayback, ANewStartEndsTheRunningStream) {
  const std::string first = write("first.wav", wav_image(8000, 1, 8, pattern_bytes(8000, 1)));
  const ByteVec second_sound = pattern_bytes(3000, 2);
  const std::string second = write("second.wav", wav_image(8000, 1, 8, second_sound));
  ASSERT_TRUE(VOICE_DOUTPUT(window_, 1000, -1, 0, VOICE_TO_END, nullptr, first.c_str(), 0, TRUE));
  // The first sound is 1600 bytes into its 8000 when the second starts, so a rest that was still
  // played would show up in the new capture.
  advance_ms(200);
  deliver_messages();
  // The device must be free again for the second sound.
  play(second, 1000);
  EXPECT_EQ(captured(), wav_image(8000, 1, 8, second_sound));
}

TEST_F(VoicePlayback, WithoutAWindowTheHostServicesTheStreamItself) {
  const ByteVec sound = pattern_bytes(5000, 6);  // five buffers of 1000 bytes at 8000 Hz
  const std::string file = write("poll.wav", wav_image(8000, 1, 8, sound));
  fresh_capture();
  // Without a window no message can drive the refill; the stream moves on when the host calls
  // VOICE_CALLBACK.
  ASSERT_TRUE(VOICE_DOUTPUT(nullptr, 1000, -1, 0, VOICE_TO_END, nullptr, file.c_str(), 0, TRUE));
  // The sound lasts 625 ms, so time is not what stops it: the position stays at the 2000 bytes
  // that were queued.
  advance_ms(1000);
  // Both buffers have played, and nobody refilled them; other messages change nothing.
  VOICE_CALLBACK(MM_WOM_OPEN);
  VOICE_CALLBACK(0);
  MMTIME at{};
  at.wType = TIME_BYTES;
  VOICE_GETPOSITION(&at);
  EXPECT_EQ(at.u.cb, 2000u);
  EXPECT_EQ(VOICE_GETMODE(), VOICE_PLAYING);
  // A host that looks in more often than buffers finish (servicing is idempotent) plays it all.
  for (int i = 0; i < 100 && VOICE_GETMODE() != VOICE_IDLE; ++i) {
    VOICE_CALLBACK(MM_WOM_DONE);
    VOICE_CALLBACK(MM_WOM_DONE);
    // A buffer lasts 125 ms, so several rounds pass with nothing to refill.
    advance_ms(50);
  }
  // The loop above gives up after 100 rounds, so a stream that never ends fails here instead of
  // hanging the test.
  EXPECT_EQ(VOICE_GETMODE(), VOICE_IDLE);
  // The time spent waiting for a refill leaves nothing in the capture.
  EXPECT_EQ(captured(), wav_image(8000, 1, 8, sound));
}

// The message boxes, with their exact texts and captions.
struct Refusal {
  const char* name;
  // Owned, as the rows build it from temporary strings; the text and caption pointers refer to
  // literals.
  std::string file;
  DWORD buffer_size;
  std::int16_t device;
  DWORD file_offset;
  const char* text;
  const char* caption;
};

// Runs each start twice, with the message wanted and then not: both must fail, the first with one
// box and one beep, the second in silence.
void expect_refusals(HWND window, const std::vector<Refusal>& refusals) {
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    {
      orv::testing::MessageBoxCapture boxes;
      EXPECT_FALSE(VOICE_DOUTPUT(window, r.buffer_size, r.device, 0, VOICE_TO_END, nullptr, r.file.c_str(), r.file_offset, TRUE));
      EXPECT_EQ(VOICE_GETMODE(), VOICE_IDLE);
      // Must be an ASSERT, since the lines below index the first box. A failure here leaves the
      // function and skips the remaining rows.
      ASSERT_EQ(boxes.boxes().size(), 1u);
      EXPECT_EQ(boxes.boxes()[0].text, r.text);
      EXPECT_EQ(boxes.boxes()[0].caption, r.caption);
      EXPECT_EQ(boxes.boxes()[0].style, MB_ICONHAND);
      EXPECT_EQ(boxes.beeps(), std::vector<UINT>{MB_ICONHAND});
    }
    orv::testing::MessageBoxCapture quiet;
    EXPECT_FALSE(VOICE_DOUTPUT(window, r.buffer_size, r.device, 0, VOICE_TO_END, nullptr, r.file.c_str(), r.file_offset, FALSE));
    EXPECT_TRUE(quiet.boxes().empty());
    EXPECT_TRUE(quiet.beeps().empty());
  }
}

// Compared letter for letter, so the spelling here and in the captions must stay as it is.
constexpr const char* kReadText = "An error occured reading the Wave file!";
constexpr const char* kFormatText = "The Wave file has an unknown file format!";
constexpr const char* kMemoryText = "Insufficient memory for initializing Wave I/O buffers!";

TEST_F(VoicePlayback, RefusedFilesShowTheirMessage) {
  // The same kind of sound as in FourChannels but without "-t wavpcm", which is what brings the
  // longer format chunk.
  const std::string extensible = path("extensible.wav");
  ASSERT_NO_FATAL_FAILURE(run_peer("sox", "-D -n -r 11025 -c 4 -b 16 '" + extensible + "' synth 0.05 sine 300"));
  const std::string with_list = path("ffmpeg.wav");
  // ffmpeg puts a LIST chunk between "fmt " and "data".
  ASSERT_NO_FATAL_FAILURE(run_peer("ffmpeg", "-y -hide_banner -loglevel error -f lavfi -i sine=frequency=440:duration=0.05 "
                                             "-ac 1 -ar 8000 -c:a pcm_u8 '" + with_list + "'"));
  ASSERT_NE(read_file(with_list).size(), 0u);
  // Checks the premise: without a LIST chunk here the row below would test an ordinary file.
  ASSERT_EQ(std::memcmp(read_file(with_list).data() + 36, "LIST", 4), 0);
  ByteVec not_pcm = wav_image(8000, 1, 8, pattern_bytes(100, 1));
  // Byte 20 starts the format tag, where 1 means PCM.
  not_pcm[20] = 2;
  ByteVec cut = wav_image(8000, 1, 8, pattern_bytes(100, 1));
  // Ends inside the format chunk, which runs to byte 36. The header cannot be read in full, so
  // this counts as a read error and not as an unknown format.
  cut.resize(30);

  // A failed open or a short read gives the read text, and a header that does not fit gives the
  // format text. The seek is the exception to watch: its offset is too large for a signed 32-bit
  // value, and it too reports the format text.
  expect_refusals(window_, {
      {"missing file", path("missing.wav"), 4096, -1, 0, kReadText, "I/O Error"},
      {"header cut short", write("cut.wav", cut), 4096, -1, 0, kReadText, "I/O Error"},
      {"fmt longer than 16 bytes (sox, 4 channels)", extensible, 4096, -1, 0, kFormatText, "Unkown File Format"},
      {"LIST between fmt and data (ffmpeg)", with_list, 4096, -1, 0, kFormatText, "Unkown File Format"},
      {"not PCM", write("adpcm.wav", not_pcm), 4096, -1, 0, kFormatText, "Unkown File Format"},
      {"seek out of reach", write("ok.wav", wav_image(8000, 1, 8, pattern_bytes(100, 1))), 4096, -1, 0x80000000u,
       kFormatText, "Unkown File Format"},
  });

  orv::testing::MessageBoxCapture boxes;
  EXPECT_FALSE(VOICE_DOUTPUT(window_, 4096, VOICE_DEVICE_NONE, 0, VOICE_TO_END, nullptr, path("missing.wav").c_str(), 0, TRUE));
  EXPECT_TRUE(boxes.boxes().empty()) << "no device: nothing is tried";
}

TEST_F(VoicePlayback, DeviceAndMemoryFailuresShowTheirMessageAndLeaveTheDeviceFree) {
  const std::string mono = write("mono.wav", wav_image(8000, 1, 8, pattern_bytes(100, 1)));
  const std::string slow = write("slow.wav", wav_image(7000, 1, 8, pattern_bytes(100, 1)));
  // Ten frames of 16 one-byte channels, a file that has to be mixed and so needs the mixing block
  // as well as the play buffers.
  const std::string sixteen = write("sixteen.wav", wav_image(8000, 16, 8, pattern_bytes(160, 1)));

  // Someone else holds the device.
  PCMWAVEFORMAT format{};
  format.wf = {WAVE_FORMAT_PCM, 1, 8000, 8000, 1};
  format.wBitsPerSample = 8;
  HWAVEOUT other = nullptr;
  ASSERT_EQ(waveOutOpen(&other, WAVE_MAPPER, &format.wf, 0, 0, 0), MMSYSERR_NOERROR);
  expect_refusals(window_, {{"device in use", mono, 4096, -1, 0, "The Sound card is used by another application. Function terminated.",
                             "Sound Card Used"}});
  // Must be closed before the next rows, or they would report a device in use instead of their own
  // failure.
  ASSERT_EQ(waveOutClose(other), MMSYSERR_NOERROR);

  expect_refusals(window_, {
      {"no such device", mono, 4096, 3, 0, "Could not find selected Sound card. Please check the sound configuration!",
       "Sound Card Not Found"},
      {"format the device refuses", slow, 4096, -1, 0,
       "Format of the Wave file is not supported by the selected sound card. Function terminated.", "Unsupported Audio Format"},
      {"mixing block too large", sixteen, 0xFFFFFFFC, -1, 0, kMemoryText, "Insufficient Memory"},
      // Refused after the device was opened: the device must be closed again.
      {"buffers too large", mono, 0x60000000, -1, 0, kMemoryText, "Insufficient Memory"},
      {"buffers of nothing", mono, 3, -1, 0, kMemoryText, "Insufficient Memory"},
  });
  // A row that left the device open would make the next one report it as in use; the last row has
  // no successor, so this open checks it.
  ASSERT_EQ(waveOutOpen(&other, WAVE_MAPPER, &format.wf, 0, 0, 0), MMSYSERR_NOERROR) << "the device was left open";
  waveOutClose(other);

  // Takes the place of the capture device until the test ends, so it has to come after the rows
  // that need one.
  orv::testing::ScopedEnv no_driver("ORVANE_WAVE_OUT", "speaker");
  expect_refusals(window_, {{"no driver", mono, 4096, -1, 0,
                             "No driver for playing and recording Wave audio installed. Please install the drivers for your Sound card.",
                             "No Driver Installed"}});
}

}  // namespace
}  // namespace orv::pcmlib::test
