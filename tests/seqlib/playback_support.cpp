/*
 * Builds songs through the library's own exports, plays them under a manual clock and reads back
 * what was sent. Output goes to a log file that is parsed afresh on each query, while
 * notifications wait in the queue of a window made for each test. A start is marked by its line
 * number in the log, which lets a test look at the song's own messages apart from the seek before
 * them. Initialisation must come before a start, and successful calls to the fixture's init are
 * counted so that teardown can balance them.
 */
#include "playback_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>

#include "model/data_block.h"
#include "model/kinds.h"

namespace seqtest {

std::ostream& operator<<(std::ostream& out, const Sent& sent) { return out << sent.ms << " " << sent.hex; }

void add_track(TMidiSong* song, BYTE slot, BYTE channel, const std::vector<TMidiEvent>& events) {
  // A failed assertion leaves only this function; the caller carries on with a partly filled
  // track.
  for (const auto& e : events) ASSERT_TRUE(MIDI_ADDEVENT(song, slot, channel, &e));
  const TMidiEvent end = orv::seqlib::end_marker();
  ASSERT_TRUE(MIDI_ADDEVENT(song, slot, channel, &end));
  // The count only grows, so slots can be filled in any order: slot 3 makes it at least 4.
  if (song->TrackCount <= slot) song->TrackCount = static_cast<BYTE>(slot + 1);
}

void add_track(TMidiSong* song, BYTE slot, BYTE channel, std::initializer_list<TMidiEvent> events) {
  add_track(song, slot, channel, std::vector<TMidiEvent>(events));
}

void set_header(TMidiSong* song, WORD division, WORD tempo) {
  song->Division = division;
  song->Tempo = tempo;
  // 4/4 time: numerator 4, denominator 2 to the power 2. The next value holds 24 and 8 in the same
  // high and low byte order.
  song->TimeSigA = 0x0402;
  song->TimeSigB = 0x1808;
}

TMidiEvent lyric(DWORD time, const char* text) {
  return orv::seqlib::make_block_event(time, orv::seqlib::kind::kLyric, orv::seqlib::data::new_text(text));
}

TMidiEvent sysex(DWORD time, std::initializer_list<std::uint8_t> block_bytes) {
  const std::vector<std::uint8_t> bytes(block_bytes);
  return orv::seqlib::make_block_event(time, orv::seqlib::kind::kSysEx, orv::seqlib::data::new_sysex(bytes));
}

TMidiEvent tempo_event(DWORD time, std::uint32_t us) {
  // Splits the low 24 bits, high byte first: 250000 is 0x03D090 and gives 03, D0, 90.
  return event(time, orv::seqlib::kind::kTempo, static_cast<std::uint8_t>(us >> 16), static_cast<std::uint8_t>(us >> 8),
               static_cast<std::uint8_t>(us));
}

namespace {
LRESULT CALLBACK quiet_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, message, wParam, lParam);
}
}  // namespace

void PlaybackTest::SetUp() {
  ManualClockTest::SetUp();
  // The static runs the registration once per process, since a second one under the same class
  // name would fail.
  static const bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = &quiet_proc;
    wc.lpszClassName = "SeqlibPlaybackTest";
    return RegisterClass(&wc) != 0;
  }();
  ASSERT_TRUE(registered);
  window_ = CreateWindow("SeqlibPlaybackTest", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window_, nullptr);
}

void PlaybackTest::TearDown() {
  while (inits_ > 0) done();
  // The library is released first, while the window and the manual clock still exist.
  if (window_ != nullptr) DestroyWindow(window_);
  ManualClockTest::TearDown();
}

bool PlaybackTest::init(short out_device, WORD period) {
  const bool ok = MIDI_INIT(-2, out_device, -2, period, period) != FALSE;
  if (ok) ++inits_;
  return ok;
}

void PlaybackTest::done() {
  MIDI_DONE();
  --inits_;
}

bool PlaybackTest::play(TMidiSong* song, DWORD start, bool loop, BYTE solo, WORD sysex_size) {
  MIDI_RESET();
  // Counted after the reset, so that whatever the reset sends stays out of the start's lines.
  const std::size_t before = log().size();
  const bool ok = MIDI_PLAYBUFFER(window_, 0, 0, FALSE, 0, 0, nullptr, song, start, loop ? TRUE : FALSE, solo, TRUE,
                                  sysex_size) != FALSE;
  // Kept if the start fails, so played() then shows everything logged since the reset.
  start_line_ = before;
  if (ok) {
    const auto sent = log();
    EXPECT_GE(sent.size(), before + 32);
    for (std::size_t i = 0; i < 32 && before + i < sent.size(); ++i) {
      char expected[8];
      std::snprintf(expected, sizeof expected, "c%x00", static_cast<unsigned>(i % 16));
      EXPECT_EQ(sent[before + i].hex, expected) << "line " << i << " of the start's seek";
    }
    start_line_ = before + 32;
  }
  return ok;
}

std::vector<Sent> PlaybackTest::played() const {
  const auto sent = log();
  // The clamp keeps the range valid when the log is shorter than the mark.
  return std::vector<Sent>(sent.begin() + static_cast<long>(std::min(start_line_, sent.size())), sent.end());
}

std::vector<std::string> PlaybackTest::played_hex() const {
  std::vector<std::string> out;
  for (const auto& s : played()) out.push_back(s.hex);
  return out;
}

std::vector<Sent> PlaybackTest::log() const {
  std::ifstream in(log_path_);
  std::vector<Sent> out;
  for (std::string line; std::getline(in, line);) {
    // Splits at the first space: "12.5 903c64" gives 12.5 and "903c64". A file that can't be
    // opened gives an empty list.
    const auto space = line.find(' ');
    out.push_back({std::strtod(line.substr(0, space).c_str(), nullptr), line.substr(space + 1)});
  }
  return out;
}

std::vector<std::string> PlaybackTest::sent_hex() const {
  std::vector<std::string> out;
  for (const auto& s : log()) out.push_back(s.hex);
  return out;
}

// Removes what it returns, so a test can call it once just to discard earlier posts.
std::vector<Notification> PlaybackTest::notifications() {
  std::vector<Notification> out;
  MSG msg{};
  while (PeekMessage(&msg, window_, 0, 0, PM_REMOVE)) out.push_back({msg.message, msg.wParam, msg.lParam, msg.time});
  return out;
}

}  // namespace seqtest
