// Films played by play windows on the manual clock: frames, timing, looping, the end, sources.
#include "play_window_fixture.h"

#include <cctype>

namespace orv::testing::film {
namespace {

constexpr const char* kReadError = "An error occured while reading animation file!";
constexpr const char* kNotAnimation = "This file is not a valid animation file!";

class PlayWindow : public PlayWindowTest {};

TEST_F(PlayWindow, EachTickShowsTheFrameTheSeekInterfaceGivesThenTheEndIsReported) {
  for (flic::Kind kind : {flic::Kind::kFlc, flic::Kind::kFli}) {
    SCOPED_TRACE(kind == flic::Kind::kFlc ? "FLC" : "FLI");
    const int frames = 7;
    // An odd width: the frame buffer's rows are wider than the film.
    const std::string path = write("film.flc", flic::write(film_file(5, 4, frames, 3, kind)));
    HWND main = main_window(10, 10, 40, 30, FO_FITWINDOW);
    HWND play = play_window_of(main);
    ASSERT_EQ(open_file(main, path), 1);
    input::run_until_idle();
    SendMessage(main, FM_PLAY, 0, 0);
    for (int k = 0; k < frames; ++k) {
      SCOPED_TRACE("frame " + std::to_string(k));
      input::run_until_idle();
      EXPECT_EQ(frame_of(main), k + 1);
      EXPECT_EQ(difference(shown(play, 5, 4), seek_frame(path, k)), "");
      advance_ms(kPeriodMs);
    }
    // The tick after the last frame ends the film; its last frame stays.
    input::run_until_idle();
    EXPECT_FALSE(playing(main));
    EXPECT_EQ(notify_->done(), 1);
    EXPECT_EQ(frame_of(main), frames);
    EXPECT_EQ(difference(shown(play, 5, 4), seek_frame(path, frames - 1)), "");
    run_for(10 * kPeriodMs);
    EXPECT_EQ(notify_->done(), 1);
    DestroyWindow(main);
    notify_ = std::make_unique<NotifyWindow>();
  }
}

TEST_F(PlayWindow, ALatePlayerStepsThroughEveryFrameOnPostedTicks) {
  const std::string path = write("late.flc", flic::write(film_file(6, 3, 12)));
  HWND main = main_window(0, 0, 20, 20, FO_FITWINDOW);
  HWND play = play_window_of(main);
  ASSERT_EQ(open_file(main, path), 1);
  SendMessage(main, FM_PLAY, 0, 0);
  input::run_until_idle();
  ASSERT_EQ(frame_of(main), 1);

  // The UI thread is busy for five periods: five ticks pile up, and a message besides them.
  advance_ms(5 * kPeriodMs);
  PostMessage(notify_->hwnd(), WM_USER + 1, 0, 0);
  // The first tick finds the others waiting: the frame is shown at once, the waiting ticks go,
  // one other message is let through and one tick is posted for the next frame.
  MSG tick{};
  ASSERT_TRUE(PeekMessage(&tick, play, FM_TICK, FM_TICK, PM_REMOVE));
  DispatchMessage(&tick);
  EXPECT_EQ(frame_of(main), 2);
  EXPECT_EQ(notify_->other(), 1);
  EXPECT_EQ(difference(shown(play, 6, 3), seek_frame(path, 1)), "");  // painted at once
  int ticks_waiting = 0;
  while (PeekMessage(&tick, play, FM_TICK, FM_TICK, PM_REMOVE)) ++ticks_waiting;
  EXPECT_EQ(ticks_waiting, 1);
  DispatchMessage(&tick);
  EXPECT_EQ(frame_of(main), 3);

  // Back on the timer, frame follows frame: none was skipped.
  for (int k = 3; k < 12; ++k) {
    run_for(kPeriodMs);
    EXPECT_EQ(frame_of(main), k + 1);
    EXPECT_EQ(difference(shown(play, 6, 3), seek_frame(path, k)), "") << "frame " << k;
  }
}

TEST_F(PlayWindow, WithLoopTheFilmStartsAgainAndNeverReportsItsEnd) {
  const std::string path = write("loop.flc", flic::write(film_file(4, 4, 3, 2)));
  HWND main = main_window(0, 0, 20, 20, FO_FITWINDOW | FO_LOOP);
  HWND play = play_window_of(main);
  ASSERT_EQ(open_file(main, path), 1);
  SendMessage(main, FM_PLAY, 0, 0);
  const int wanted[] = {1, 2, 3, 1, 2, 3, 1};
  for (int i = 0; i < 7; ++i) {
    input::run_until_idle();
    EXPECT_EQ(frame_of(main), wanted[i]) << "tick " << i;
    EXPECT_EQ(difference(shown(play, 4, 4), seek_frame(path, wanted[i] - 1)), "") << "tick " << i;
    advance_ms(kPeriodMs);
  }
  EXPECT_TRUE(playing(main));
  EXPECT_EQ(notify_->done(), 0);
}

TEST_F(PlayWindow, AFilmWhoseFirstFrameFailsPostsDoneAndStaysStopped) {
  flic::File file = film_file(4, 4, 3);
  file.frames[0].chunks.push_back({14, {1, 2, 3}, 0});  // a chunk type no decoder handles
  const std::string path = write("bad.flc", flic::write(file));
  HWND main = main_window(0, 0, 20, 20, 0);
  ASSERT_EQ(open_file(main, path), 1);
  SendMessage(main, FM_PLAY, 0, 0);
  EXPECT_FALSE(playing(main));
  EXPECT_EQ(notify_->done(), 0);  // posted, not sent
  input::run_until_idle();
  EXPECT_EQ(notify_->done(), 1);
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(PlayWindow, StoppingKeepsTheTimePlayedAndTheFrame) {
  const std::string path = write("time.flc", flic::write(film_file(4, 4, 60)));
  HWND main = main_window(0, 0, 20, 20, 0);
  ASSERT_EQ(open_file(main, path), 1);
  EXPECT_EQ(time_of(main), 0);
  SendMessage(main, FM_PLAY, 0, 0);
  run_for(2000);
  EXPECT_EQ(time_of(main), 2000);
  EXPECT_EQ(frame_of(main), 21);
  SendMessage(main, FM_STOP, 0, 0);
  run_for(500);
  EXPECT_FALSE(playing(main));
  EXPECT_EQ(time_of(main), 2000);
  EXPECT_EQ(frame_of(main), 21);
  SendMessage(main, FM_PLAY, 0, 0);  // resumes with the next frame
  EXPECT_EQ(frame_of(main), 22);
  run_for(1000);
  EXPECT_EQ(time_of(main), 3000);
  EXPECT_EQ(frame_of(main), 32);
}

TEST_F(PlayWindow, SeekingRewindsAndStepsOnlyWhilePlaying) {
  const std::string path = write("seek.flc", flic::write(film_file(4, 4, 10)));
  HWND main = main_window(0, 0, 20, 20, FO_FITWINDOW);
  HWND play = play_window_of(main);
  ASSERT_EQ(open_file(main, path), 1);
  SendMessage(main, FM_PLAY, 0, 0);
  run_for(7 * kPeriodMs);
  ASSERT_EQ(frame_of(main), 8);
  SendMessage(main, FM_SEEK, 0, 5);
  EXPECT_EQ(frame_of(main), 5);
  EXPECT_EQ(time_of(main), 0);
  EXPECT_TRUE(playing(main));
  input::run_until_idle();
  EXPECT_EQ(difference(shown(play, 4, 4), seek_frame(path, 4)), "");
  run_for(kPeriodMs);
  EXPECT_EQ(frame_of(main), 6);

  // Stopped, a seek only rewinds: the frame buffer is cleared to index 0 until a frame comes.
  SendMessage(main, FM_STOP, 0, 0);
  SendMessage(main, FM_SEEK, 0, 5);
  EXPECT_EQ(frame_of(main), 0);
  SendMessage(main, FM_PLAY, 0, 0);
  EXPECT_EQ(frame_of(main), 1);
  input::run_until_idle();
  EXPECT_EQ(difference(shown(play, 4, 4), seek_frame(path, 0)), "");
}

TEST_F(PlayWindow, InfoDescribesTheOpenFilm) {
  const std::string path = write("Mixed Case.FLC", flic::write(film_file(5, 3, 9)));
  HWND main = main_window(0, 0, 20, 20, 0);
  HWND play = play_window_of(main);
  TFilmInfo info{};
  EXPECT_EQ(SendMessage(main, FM_GETINFO, 0, reinterpret_cast<LPARAM>(&info)), 0);  // no film
  ASSERT_EQ(open_file(main, path), 1);
  EXPECT_EQ(SendMessage(main, FM_GETINFO, 0, 0), 0);
  ASSERT_EQ(SendMessage(main, FM_GETINFO, 0, reinterpret_cast<LPARAM>(&info)), 1);
  std::string lower = path;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(std::string(info.Title), lower);
  char title[256] = {};
  GetWindowText(main, title, sizeof title);
  EXPECT_EQ(std::string(title), lower);
  GetWindowText(play, title, sizeof title);
  EXPECT_EQ(std::string(title), lower);
  // The fields are copied out of the packed record (+x), since they are not aligned.
  EXPECT_EQ(+info.Kind, 1);
  EXPECT_EQ(+info.FileSize, std::filesystem::file_size(path));
  EXPECT_EQ(+info.Width, 8);  // 5 rounded up to a multiple of 4
  EXPECT_EQ(+info.Height, 3);
  EXPECT_EQ(+info.BitsPerPixel, 8);
  EXPECT_EQ(+info.Frames, 9);
  EXPECT_EQ(+info.Length, 9 * kPeriodMs);
}

TEST_F(PlayWindow, AFilmInMemoryAndOneInsideALargerFilePlayLikeTheFile) {
  const std::vector<std::uint8_t> film = flic::write(film_file(6, 4, 5, 2));
  const std::string path = write("plain.flc", film);
  std::vector<std::uint8_t> larger(1234, 0xAF);
  larger.insert(larger.end(), film.begin(), film.end());
  larger.insert(larger.end(), 300, 0x12);
  const std::string container = write("container.dat", larger);

  HWND from_file = main_window(0, 0, 20, 20, FO_FITWINDOW);
  HWND from_memory = main_window(30, 0, 20, 20, FO_FITWINDOW);
  HWND at_offset = main_window(60, 0, 20, 20, FO_FITWINDOW);
  ASSERT_EQ(open_file(from_file, path), 1);
  ASSERT_EQ(open_memory(from_memory, film, static_cast<DWORD>(film.size())), 1);
  ASSERT_EQ(open_file(at_offset, container, 1234), 1);
  TFilmInfo info{};
  SendMessage(from_memory, FM_GETINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(+info.Frames, 5);
  for (HWND main : {from_file, from_memory, at_offset}) SendMessage(main, FM_PLAY, 0, 0);
  for (int k = 0; k < 5; ++k) {
    input::run_until_idle();
    const Image wanted = seek_frame(path, k);
    EXPECT_EQ(difference(shown(play_window_of(from_memory), 6, 4), wanted), "") << "memory, frame " << k;
    EXPECT_EQ(difference(shown(play_window_of(at_offset), 6, 4), wanted), "") << "offset, frame " << k;
    advance_ms(kPeriodMs);
  }
  input::run_until_idle();
  EXPECT_EQ(notify_->done(), 3);

  // A film in memory cut short ends where its bytes end, without reading past them.
  HWND cut = main_window(90, 0, 20, 20, 0);
  ASSERT_EQ(open_memory(cut, film, static_cast<DWORD>(film.size() - 20)), 1);
  SendMessage(cut, FM_PLAY, 0, 0);
  run_for(10 * kPeriodMs);
  EXPECT_EQ(frame_of(cut), 4);
  EXPECT_EQ(notify_->done(), 4);
}

struct OpenFailure {
  const char* what;
  std::vector<std::uint8_t> bytes;  // empty: no such file
  const char* text;                 // null: no message
};

TEST_F(PlayWindow, FilmsThatCannotBeOpenedSayWhy) {
  std::vector<std::uint8_t> header_only = flic::write(film_file(4, 4, 1));
  header_only.resize(60);
  const OpenFailure cases[] = {
      {"no such file", {}, kReadError},
      {"FLM signature with a wrong last byte", {'Z', '&', 'Q', 'F', 'L', 'X', 0, 0}, kNotAnimation},
      {"too short for a signature", {'Z', '&'}, kNotAnimation},
      {"a FLIC header cut short", header_only, kReadError},
  };
  HWND main = main_window(0, 0, 20, 20, 0);
  for (const OpenFailure& c : cases) {
    SCOPED_TRACE(c.what);
    boxes_.clear();
    const std::string path = c.bytes.empty() ? temp_.at("missing.flc") : write("bad.flc", c.bytes);
    EXPECT_EQ(open_file(main, path), 0);
    ASSERT_EQ(boxes_.boxes().size(), 1u);
    EXPECT_EQ(boxes_.boxes()[0].text, c.text);
    EXPECT_EQ(boxes_.boxes()[0].style, MB_ICONHAND);
    EXPECT_EQ(boxes_.beeps(), std::vector<UINT>{MB_ICONHAND});
  }
  boxes_.clear();
  EXPECT_EQ(SendMessage(main, FM_OPEN, 0, 0), 0);
  EXPECT_TRUE(boxes_.boxes().empty());
  // Messages the player does not know, and the FM_* messages without a film, answer 0.
  EXPECT_EQ(SendMessage(main, WM_USER + 208, reinterpret_cast<WPARAM>(main), 0), 0);
  EXPECT_EQ(SendMessage(main, FM_PLAY, 0, 0), 0);
  EXPECT_FALSE(playing(main));
}

TEST_F(PlayWindow, TheLibraryNamesItsPatternsAndMakesTheWindowKindItIsAskedFor) {
  char formats[32] = {};
  EXPECT_EQ(FLM_GETFILEFORMATS(formats), 3);
  EXPECT_STREQ(formats, "*.FLM|*.FLI|*.FLC");

  HWND host =
      CreateWindow("FilmTestNotify", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x1234));
  auto class_of = [](HWND hwnd) {
    char name[64] = {};
    GetClassName(hwnd, name, sizeof name);
    return std::string(name);
  };
  HWND child = FLM_INITWINDOW(instance, host, host, 5, 6, 40, 30, WS_CHILD, 0);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(class_of(child), "Orv_PlayWindow");
  EXPECT_EQ(GetParent(child), host);
  EXPECT_TRUE(IsWindowVisible(child));
  // Without an instance a parent does not make a child.
  HWND main = FLM_INITWINDOW(nullptr, host, host, 0, 0, 50, 50, WS_OVERLAPPEDWINDOW, 0);
  EXPECT_EQ(class_of(main), "Orv_MainPlayWindow");
  EXPECT_EQ(GetParent(main), nullptr);
  EXPECT_EQ(class_of(play_window_of(main)), "Orv_PlayWindow");
  HWND popup = FLM_INITWINDOW(nullptr, nullptr, host, 0, 0, 50, 50, WS_OVERLAPPEDWINDOW, FO_NOCAPTION | FO_MAXIMIZE);
  EXPECT_TRUE(IsZoomed(popup));
  EXPECT_EQ(static_cast<DWORD>(GetWindowLong(popup, GWL_STYLE)) & (WS_POPUP | WS_CAPTION), WS_POPUP);

  // Destroying a main play window takes its play window along.
  HWND inner = play_window_of(main);
  DestroyWindow(main);
  EXPECT_FALSE(IsWindow(inner));
  DestroyWindow(child);
  DestroyWindow(host);
}

}  // namespace
}  // namespace orv::testing::film
