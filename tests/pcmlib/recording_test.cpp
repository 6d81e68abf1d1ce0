// Recording from the wave input's file source under the manual clock.
#include <base/byte_reader.h>
#include <platform/clock.h>
#include <platform/testing/kernel_hooks.h>

#include <pcmlib/wave_tools.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>

#include "support/wav_writer.h"
#include "voice_test_base.h"

namespace orv::pcmlib::test {
namespace {

using orv::testing::pattern_bytes;
using orv::testing::wav_image;

// 40960 Hz 8-bit mono: 4096 bytes are exactly 100 ms, so buffers fill on the source's 10 ms ticks.
constexpr DWORD kRate = 40960;

class VoiceRecording : public VoiceTest {
 protected:
  void SetUp() override {
    VoiceTest::SetUp();
    source_ = pattern_bytes(80000, 5);
    write("source.wav", wav_image(kRate, 1, 8, source_));
  }
  void TearDown() override {
    orv::testing_hooks::clear_file_fault();
    VoiceTest::TearDown();
  }
  bool start(const std::string& file, DWORD rate = kRate, BYTE channels = 1, BYTE bits = 8, BOOL show = TRUE) {
    return VOICE_DINPUT(window_, 4096, VOICE_DEVICE_MAPPER, file.c_str(), rate, channels, bits, show);
  }
  // Advances the clock to `ms`, servicing the stream on the way when `serve`.
  static void run_to(double ms, bool serve = true) {
    const auto until = static_cast<orv::clock::Micros>(ms * 1000);
    while (orv::clock::next_due() >= 0 && orv::clock::next_due() <= until) {
      orv::clock::run_next_event();
      if (serve) deliver_messages();
    }
    orv::clock::advance_to(until);
  }
  // The recorded file: its sizes must match the data that follows the header.
  ByteVec recorded_data(const std::string& file) {
    const ByteVec bytes = read_file(file);
    EXPECT_GE(bytes.size(), 44u);
    if (bytes.size() < 44) return {};
    const auto data = static_cast<std::uint32_t>(bytes.size() - 44);
    EXPECT_EQ(base::le32_at(bytes, 40), data);
    EXPECT_EQ(base::le32_at(bytes, 4), data + 36);
    ByteVec header(bytes.begin(), bytes.begin() + 44);
    ByteVec expected_header = wav_image(kRate, 1, 8, ByteVec(data, 0));
    expected_header.resize(44);
    EXPECT_EQ(header, expected_header);
    return ByteVec(bytes.begin() + 44, bytes.end());
  }

  orv::testing::ScopedEnv wave_in_{"ORVANE_WAVE_IN", "file:" + temp_.at("source.wav")};
  ByteVec source_;
};

TEST_F(VoiceRecording, StoppingWritesTheRecordedBytesAndBothSizes) {
  struct Case {
    double stop_ms;
    std::size_t bytes;
  };
  // Ten full buffers exactly; then ten and a part of the next.
  for (const Case c : {Case{1000, 40960}, Case{1050, 43008}}) {
    SCOPED_TRACE(c.stop_ms);
    orv::clock::use_manual();
    const std::string file = path("take.wav");
    ASSERT_TRUE(start(file));
    EXPECT_EQ(VOICE_GETMODE(), VOICE_RECORDING);
    run_to(c.stop_ms);
    MMTIME at{};
    at.wType = TIME_BYTES;
    VOICE_GETPOSITION(&at);
    EXPECT_EQ(at.u.cb, c.bytes);
    VOICE_STOP();
    EXPECT_EQ(VOICE_GETMODE(), VOICE_IDLE);
    EXPECT_EQ(read_file(file).size(), c.bytes + 44);
    EXPECT_EQ(recorded_data(file), ByteVec(source_.begin(), source_.begin() + static_cast<std::ptrdiff_t>(c.bytes)));
  }
}

TEST_F(VoiceRecording, TheHeaderSizesAreCurrentAboutEverySecondWhileItRecords) {
  const std::string file = path("running.wav");
  ASSERT_TRUE(start(file));
  EXPECT_EQ(read_file(file), wav_image(kRate, 1, 8, {})) << "an empty recording plays as one";
  struct Step {
    double ms;
    std::uint32_t in_file;    // sound bytes written so far
    std::uint32_t in_header;  // sound bytes the header says
  };
  // 4096-byte buffers of 100 ms; the sizes follow once a second of sound has come in since.
  const Step steps[] = {{900, 36864, 0}, {1000, 40960, 40960}, {1500, 61440, 40960}, {2000, 81920, 81920}};
  for (const Step& step : steps) {
    run_to(step.ms);
    const ByteVec bytes = read_file(file);
    EXPECT_EQ(bytes.size(), step.in_file + 44u) << step.ms;
    EXPECT_EQ(base::le32_at(bytes, 40), step.in_header) << step.ms;
    EXPECT_EQ(base::le32_at(bytes, 4), step.in_header + 36) << step.ms;
  }
  VOICE_STOP();
  EXPECT_EQ(recorded_data(file).size(), 81920u);
  EXPECT_EQ(recording_error(), "");
}

TEST_F(VoiceRecording, ALateHostStillWritesTheBuffersInTheOrderTheyFilled) {
  const std::string file = path("late.wav");
  ASSERT_TRUE(start(file));
  run_to(100);  // the first buffer is written and added again behind the second
  // Both buffers fill (the second at 200 ms, the first again at 300 ms) before the host looks.
  run_to(300, false);
  deliver_messages();
  VOICE_STOP();
  EXPECT_EQ(recorded_data(file), ByteVec(source_.begin(), source_.begin() + 12288));
}

TEST_F(VoiceRecording, ADiskThatFillsUpEndsTheRecordingWithMatchingSizes) {
  const std::string file = path("full.wav");
  ASSERT_TRUE(start(file));
  // 5000 more bytes fit: the first buffer and 904 bytes of the second.
  orv::testing_hooks::set_file_fault({orv::testing_hooks::FileOperation::write, ENOSPC, 5000, 1});
  run_to(1000);
  EXPECT_EQ(VOICE_GETMODE(), VOICE_IDLE);
  EXPECT_EQ(recorded_data(file), ByteVec(source_.begin(), source_.begin() + 5000));
  EXPECT_EQ(recording_error(), "cannot write " + file + ": No space left on device");
}

TEST_F(VoiceRecording, ADeviceThatTakesNoBytesFailsTheStartAndIsLeftInPlace) {
  // A node of its own that behaves as /dev/full, so that a removal would not touch the system's.
  const std::string full = path("full");
  if (::mknod(full.c_str(), S_IFCHR | 0666, ::makedev(1, 7)) != 0) GTEST_SKIP() << "no device nodes here";
  orv::testing::MessageBoxCapture boxes;
  EXPECT_FALSE(start(full));
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "An I/O error occured writing the Wave file!");
  EXPECT_EQ(recording_error(), "cannot write " + full + ": No space left on device");
  struct stat node {};
  ASSERT_EQ(::stat(full.c_str(), &node), 0) << "the device was removed";
  EXPECT_TRUE(S_ISCHR(node.st_mode));
}

TEST_F(VoiceRecording, FailuresShowTheirMessageAndLeaveNoFileBehind) {
  struct Case {
    const char* name;
    std::string file;
    DWORD rate;
    const char* text;
    const char* caption;
  };
  const Case cases[] = {
      {"file cannot be created", path("no/such/folder/take.wav"), kRate, "An I/O error occured writing the Wave file!", "I/O Error"},
      // The file source records only in its file's own format.
      {"format the device refuses", path("take.wav"), 22050,
       "Format of the Wave file is not supported by the selected sound card. Function terminated.", "Unsupported Audio Format"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    orv::testing::MessageBoxCapture boxes;
    EXPECT_FALSE(start(c.file, c.rate));
    EXPECT_EQ(VOICE_GETMODE(), VOICE_IDLE);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, c.text);
    EXPECT_EQ(boxes.boxes()[0].caption, c.caption);
    EXPECT_EQ(boxes.beeps(), std::vector<UINT>{MB_ICONHAND});
    EXPECT_TRUE(read_file(c.file).empty());
  }

  orv::testing::MessageBoxCapture boxes;
  EXPECT_FALSE(VOICE_DINPUT(window_, 4096, VOICE_DEVICE_NONE, path("none.wav").c_str(), kRate, 1, 8, TRUE));
  EXPECT_FALSE(start(path("quiet.wav"), 22050, 1, 8, FALSE));
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_TRUE(read_file(path("none.wav")).empty());
}

TEST_F(VoiceRecording, RecordingEndsAPlaybackAndAPlaybackEndsARecording) {
  const std::string take = path("take.wav");
  ASSERT_TRUE(VOICE_DOUTPUT(window_, 4096, -1, 0, VOICE_TO_END, nullptr, temp_.at("source.wav").c_str(), 0, TRUE));
  ASSERT_TRUE(start(take));
  run_to(200);
  ASSERT_TRUE(VOICE_DOUTPUT(window_, 4096, -1, 0, VOICE_TO_END, nullptr, temp_.at("source.wav").c_str(), 0, TRUE));
  EXPECT_EQ(VOICE_GETMODE(), VOICE_PLAYING);
  EXPECT_EQ(recorded_data(take), ByteVec(source_.begin(), source_.begin() + 8192));
}

}  // namespace
}  // namespace orv::pcmlib::test
