// digitalvideo through mciSendCommand on the manual clock: a short video made here by ffmpeg
// (pictures of testsrc at 10 per second, a sine tone), its pictures in the pop-up window, its
// sound in the wave capture, compared with what ffmpeg itself decodes.
#include <platform/gdi.h>
#include <platform/user_gui.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "mci/video_window.h"
#include "mci_fixture.h"
#include "support/wav_writer.h"

namespace {

using orv::mci::VideoWindow;
using orv::testing::Notice;
using orv::testing::read_file_bytes;

constexpr int kWidth = 160;
constexpr int kHeight = 120;

class DigitalVideo : public orv::testing::MciTest {
 protected:
  void SetUp() override {
    MciTest::SetUp();
    capture_ = temp_.at("played.wav");
    out_ = std::make_unique<orv::testing::ScopedEnv>("ORVANE_WAVE_OUT", "capture:" + capture_);
  }

  // Two seconds: 20 pictures, 88200 frames of sound.
  std::string make_video(const std::string& name, const std::string& codecs = "-c:v mpeg4 -c:a pcm_s16le") {
    const std::string file = temp_.at(name);
    const std::string command =
        "ffmpeg -v error -y -f lavfi -i testsrc=size=160x120:rate=10:duration=2 -f lavfi -i "
        "sine=frequency=440:sample_rate=44100:duration=2 -ac 2 " +
        codecs + " '" + file + "'";
    return std::system(command.c_str()) == 0 ? file : "";
  }
  // What ffmpeg decodes: the sound as 16-bit stereo, or one picture as XRGB.
  std::vector<std::uint8_t> ffmpeg_output(const std::string& file, const std::string& options) {
    const std::string out = temp_.at("reference.raw");
    const std::string command = "ffmpeg -v error -y -i '" + file + "' " + options + " '" + out + "'";
    return std::system(command.c_str()) == 0 ? read_file_bytes(out) : std::vector<std::uint8_t>{};
  }
  void pump() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == MM_MCINOTIFY) {
        pending_.push_back({msg.wParam, msg.lParam, orv::clock::now_us()});
        continue;
      }
      DispatchMessage(&msg);
    }
  }
  std::vector<Notice> taken() {
    pump();
    return std::exchange(pending_, {});
  }
  static LONG_PTR pictures_shown(HWND window) { return GetWindowLongPtr(window, VideoWindow::kPicturesShown); }

  std::string capture_;
  std::unique_ptr<orv::testing::ScopedEnv> out_;
  std::vector<Notice> pending_;
};

TEST_F(DigitalVideo, PlaysEveryPictureOnTimeAndTheSoundSampleForSample) {
  const std::string file = make_video("clip.avi");
  ASSERT_FALSE(file.empty()) << "ffmpeg could not make the video";
  MCIDEVICEID id = 0;
  ASSERT_EQ(open_element(file, id), 0u);
  MCI_GETDEVCAPS_PARMS caps{};
  caps.dwItem = MCI_GETDEVCAPS_DEVICE_TYPE;
  ASSERT_EQ(mciSendCommand(id, MCI_GETDEVCAPS, MCI_GETDEVCAPS_ITEM, reinterpret_cast<DWORD_PTR>(&caps)), 0u);
  EXPECT_EQ(caps.dwReturn, MCI_DEVTYPE_DIGITAL_VIDEO);
  EXPECT_EQ(status(id, MCI_STATUS_LENGTH), 2000u);
  EXPECT_EQ(status(id, MCI_STATUS_NUMBER_OF_TRACKS), 1u);
  HWND window = FindWindow(VideoWindow::kClassName, "clip.avi");
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(IsWindowVisible(window));

  ASSERT_EQ(play(id, MCI_NOTIFY), 0u);
  EXPECT_TRUE(IsWindowVisible(window));
  struct Step {
    std::int64_t advance_ms;
    DWORD position;
    LONG_PTR shown;  // the pictures of 0.0 s, 0.1 s, ... up to the position
  };
  const Step steps[] = {{0, 0, 1}, {99, 99, 1}, {1, 100, 2}, {650, 750, 8}, {1249, 1999, 20}};
  for (const Step& s : steps) {
    advance_ms(s.advance_ms);
    EXPECT_EQ(status(id, MCI_STATUS_POSITION), s.position) << s.advance_ms;
    EXPECT_EQ(status(id, MCI_STATUS_MODE), MCI_MODE_PLAY);
    pump();
    EXPECT_EQ(pictures_shown(window), s.shown) << "at " << s.position;
  }
  advance_ms(1);
  EXPECT_EQ(taken(), (std::vector<Notice>{{MCI_NOTIFY_SUCCESSFUL, static_cast<LPARAM>(id), 2000000}}));
  EXPECT_EQ(status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
  EXPECT_EQ(status(id, MCI_STATUS_POSITION), 2000u);
  EXPECT_EQ(pictures_shown(window), 20);

  // The window shows the last picture as ffmpeg decodes it (the colour conversions may differ a little).
  const auto last = ffmpeg_output(file, "-ss 1.9 -frames:v 1 -f rawvideo -pix_fmt bgr0");
  ASSERT_EQ(last.size(), static_cast<std::size_t>(kWidth * kHeight * 4));
  UpdateWindow(window);
  HDC dc = GetDC(window);
  for (const auto& [x, y] : {std::pair{5, 5}, {40, 30}, {80, 60}, {150, 110}, {100, 20}}) {
    const COLORREF pixel = GetPixel(dc, x, y);
    const std::size_t at = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
    EXPECT_NEAR(GetRValue(pixel), last[at + 2], 12) << x << "," << y;
    EXPECT_NEAR(GetGValue(pixel), last[at + 1], 12) << x << "," << y;
    EXPECT_NEAR(GetBValue(pixel), last[at], 12) << x << "," << y;
  }
  ReleaseDC(window, dc);

  ASSERT_EQ(mciSendCommand(id, MCI_CLOSE, MCI_WAIT, 0), 0u);
  EXPECT_FALSE(IsWindow(window));
  const auto sound = ffmpeg_output(file, "-f s16le -ac 2 -ar 44100");
  ASSERT_EQ(sound.size(), 88200u * 4);
  EXPECT_EQ(read_file_bytes(capture_), orv::testing::wav_image(44100, 2, 16, sound));
}

TEST_F(DigitalVideo, PlaysARangeStopsAndSeeks) {
  // H.264 with reordered pictures, in a container whose time stamps count samples (Matroska's are
  // whole milliseconds, so the sound after a seek there is only as exact as that).
  const std::string file = make_video("clip.mov", "-c:v libx264 -pix_fmt yuv420p -c:a pcm_s16le");
  ASSERT_FALSE(file.empty());
  MCIDEVICEID id = 0;
  ASSERT_EQ(open_element(file, id), 0u);
  HWND window = FindWindow(VideoWindow::kClassName, "clip.mov");
  ASSERT_NE(window, nullptr);

  // From 1.05 s: the picture of 1.0 s at once, then those of 1.1 .. 1.4 s.
  ASSERT_EQ(play(id, MCI_NOTIFY | MCI_FROM | MCI_TO, 1050, 1500), 0u);
  advance_ms(450);
  EXPECT_EQ(taken(), (std::vector<Notice>{{MCI_NOTIFY_SUCCESSFUL, static_cast<LPARAM>(id), 450000}}));
  EXPECT_EQ(pictures_shown(window), 5);
  EXPECT_EQ(status(id, MCI_STATUS_POSITION), 1500u);

  ASSERT_EQ(play(id, MCI_NOTIFY), 0u);
  advance_ms(200);
  ASSERT_EQ(mciSendCommand(id, MCI_STOP, MCI_WAIT, 0), 0u);
  EXPECT_EQ(taken(), (std::vector<Notice>{{MCI_NOTIFY_ABORTED, static_cast<LPARAM>(id), 650000}}));
  EXPECT_EQ(status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
  EXPECT_EQ(status(id, MCI_STATUS_POSITION), 1700u);
  const LONG_PTR after_stop = pictures_shown(window);
  EXPECT_EQ(after_stop, 5 + 3);  // 1.5, 1.6, 1.7
  advance_ms(500);
  pump();
  EXPECT_EQ(pictures_shown(window), after_stop);

  // A seek shows the picture of the new place and the play goes on from there.
  ASSERT_EQ(seek(id, MCI_TO, 300), 0u);
  pump();
  EXPECT_EQ(pictures_shown(window), after_stop + 1);
  EXPECT_EQ(status(id, MCI_STATUS_POSITION), 300u);
  ASSERT_EQ(play(id, MCI_WAIT), 0u);
  EXPECT_EQ(status(id, MCI_STATUS_POSITION), 2000u);
  pump();
  EXPECT_EQ(pictures_shown(window), after_stop + 1 + 17);  // 0.3 .. 1.9 s
  EXPECT_EQ(seek(id, MCI_TO, 2001), MCIERR_OUTOFRANGE);

  // The capture holds the sound of the plays, back to back, as ffmpeg decodes it.
  ASSERT_EQ(mciSendCommand(id, MCI_CLOSE, MCI_WAIT, 0), 0u);
  const auto sound = ffmpeg_output(file, "-f s16le -ac 2 -ar 44100");
  ASSERT_EQ(sound.size(), 88200u * 4);
  auto part = [&](std::size_t from_ms, std::size_t to_ms) {
    return std::vector<std::uint8_t>(sound.begin() + static_cast<long>(from_ms * 441 / 10 * 4),
                                     sound.begin() + static_cast<long>(to_ms * 441 / 10 * 4));
  };
  std::vector<std::uint8_t> played = part(1050, 1500);
  const auto rest = part(300, 2000);
  const auto captured = read_file_bytes(capture_);
  ASSERT_GT(captured.size(), 44u);
  // Only the first play and the last are whole: the stopped one keeps what was played by the stop.
  const std::vector<std::uint8_t> data(captured.begin() + 44, captured.end());
  ASSERT_GE(data.size(), played.size() + rest.size());
  EXPECT_TRUE(std::equal(played.begin(), played.end(), data.begin()));
  EXPECT_TRUE(std::equal(rest.begin(), rest.end(), data.end() - static_cast<long>(rest.size())));
}

TEST_F(DigitalVideo, FilesTheDecoderRefusesGiveAnError) {
  struct Case {
    const char* name;
    std::string bytes;
    MCIERROR error;
  };
  const Case cases[] = {
      {"noise.mp4", std::string(4096, '\x5a'), MCIERR_INVALID_FILE},
      {"empty.webm", "", MCIERR_INVALID_FILE},
      {"text.mov", "not a video at all\n", MCIERR_INVALID_FILE},
  };
  for (const Case& c : cases) {
    const std::string file = temp_.write(c.name, c.bytes);
    MCIDEVICEID id = 0;
    EXPECT_EQ(open_element(file, id), c.error) << c.name;
  }
  // A video whose pictures stop half way: the header promises what is not there.
  const std::string whole = make_video("whole.avi");
  ASSERT_FALSE(whole.empty());
  auto bytes = read_file_bytes(whole);
  bytes.resize(bytes.size() / 3);
  const std::string cut = temp_.write("cut.avi", std::string(bytes.begin(), bytes.end()));
  MCIDEVICEID id = 0;
  ASSERT_EQ(open_element(cut, id), 0u);
  EXPECT_EQ(play(id, MCI_WAIT), 0u);  // plays what there is, then silence and the last picture
  EXPECT_EQ(status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
}

}  // namespace
