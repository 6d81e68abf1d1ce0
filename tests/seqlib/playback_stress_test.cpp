// The clock step against every export at once: seeks, tempo changes, resets and restarts from
// several threads while the timer plays a dense looping song. Run under the sanitizer builds
// (ThreadSanitizer: make test-tsan) this proves the engine free of data races; in every build it
// checks that the engine ends idle with no note left sounding.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <fstream>
#include <map>
#include <random>
#include <thread>
#include <vector>

#include "model/kinds.h"
#include "playback_support.h"

namespace {

using namespace seqtest;
namespace kind = orv::seqlib::kind;

void dense_song(TMidiSong* song) {
  set_header(song, 96, 240);  // 384 ticks/s
  add_track(song, 0, 0, {tempo_event(0, 250000), lyric(10, "x"), tempo_event(400, 200000)});
  for (BYTE slot = 1; slot <= 8; ++slot) {
    std::vector<TMidiEvent> events;
    const BYTE channel = static_cast<BYTE>(slot - 1);
    for (DWORD t = 0; t < 800; t += 4) {
      const auto key = static_cast<BYTE>(40 + (t / 4 + slot) % 40);
      events.push_back(event(t, kind::kNoteOn, key, 100));
      events.push_back(event(t + 1, kind::kControlChange, 7, static_cast<BYTE>(t % 128)));
      events.push_back(event(t + 3, kind::kNoteOff, key, 0));
    }
    events.push_back(event(801, kind::kCueEvent, 1, 2, 3, 4));
    add_track(song, slot, channel, events);
  }
}

// What the log leaves sounding: note ons without their note off.
int sounding_at_end(const std::vector<std::string>& lines) {
  std::map<std::pair<int, int>, int> on;
  for (const auto& hex : lines) {
    if (hex.size() != 6) continue;
    const int status = std::stoi(hex.substr(0, 2), nullptr, 16);
    const int key = std::stoi(hex.substr(2, 2), nullptr, 16);
    const int velocity = std::stoi(hex.substr(4, 2), nullptr, 16);
    const int type = status & 0xF0;
    if (type == 0x90 && velocity > 0) on[{status & 0x0F, key}] = 1;
    if (type == 0x80 || (type == 0x90 && velocity == 0)) on[{status & 0x0F, key}] = 0;
  }
  int count = 0;
  for (const auto& [note, sounding] : on) count += sounding;
  return count;
}

// Each worker hammers the exports with its own mix of calls.
void worker(int id, TMidiSong* song, HWND window, std::atomic<bool>& stop, int rounds) {
  std::mt19937 random(static_cast<unsigned>(id) * 7919u);
  const TMidiEvent note = event(0, kind::kNoteOn, 70, 90);
  for (int i = 0; i < rounds && !stop.load(); ++i) {
    switch ((random() + static_cast<unsigned>(id)) % 8) {
      case 0:
        MIDI_SEEK(random() % 900);
        break;
      case 1:
        MIDI_SETTEMPO(static_cast<BYTE>(30 + random() % 200));
        break;
      case 2:
        MIDI_RESET();
        break;
      case 3:
        MIDI_RESET();
        MIDI_PLAYBUFFER(window, 0, 0, FALSE, 0, 0, nullptr, song, random() % 400, TRUE, 0, TRUE, 8192);
        break;
      case 4:
        MIDI_SENDMESSAGE(static_cast<BYTE>(random() % 16), &note);
        break;
      case 5:
        MIDI_PLAYBUFFER(window, 0, 0, FALSE, 0, 0, nullptr, song, 0, FALSE, static_cast<BYTE>(random() % 9), TRUE, 0);
        break;
      default:
        (void)MIDI_GETPLAYTIME();
        (void)MIDI_GETPLAYPOSITION();
        (void)MIDI_GETMODE();
        break;
    }
  }
}

constexpr int kWorkers = 4;

class PlaybackStress : public PlaybackTest {};

TEST_F(PlaybackStress, ManualClockAdvancedOnItsOwnThreadWhileEveryExportIsCalled) {
  Song song;
  dense_song(song.get());
  ASSERT_TRUE(init(-1, 1));  // a 1 ms timer: a clock step between almost any two calls
  ASSERT_TRUE(play(song.get(), 0, true));
  std::atomic<bool> stop{false};
  std::thread clock([&] {
    for (int i = 0; i < 5000 && !stop.load(); ++i) advance_ms(1);
  });
  std::vector<std::thread> workers;
  for (int id = 0; id < kWorkers; ++id) workers.emplace_back(worker, id, song.get(), window(), std::ref(stop), 400);
  for (auto& w : workers) w.join();
  stop = true;
  clock.join();
  MIDI_RESET();
  EXPECT_EQ(MIDI_GETMODE(), MIDI_MODE_IDLE);
  EXPECT_EQ(sounding_at_end(sent_hex()), 0);
  const std::size_t lines = log().size();
  advance_ms(100);
  EXPECT_EQ(log().size(), lines);  // no timer survived
}

TEST(PlaybackStressReal, RealTimerThreadWhileEveryExportIsCalled) {
  orv::testing::TempDir dir;
  const std::string path = dir.at("midi.log");
  orv::testing::ScopedEnv env("ORVANE_MIDI_OUT", "log:" + path);
  ASSERT_TRUE(MIDI_INIT(-2, -1, -2, 1, 1));
  Song song;
  dense_song(song.get());
  MIDI_RESET();
  ASSERT_TRUE(MIDI_PLAYBUFFER(nullptr, 0, 0, FALSE, 0, 0, nullptr, song.get(), 0, TRUE, 0, TRUE, 8192));
  std::atomic<bool> stop{false};
  std::vector<std::thread> workers;
  // No window: the notifications have nobody to go to, which is the other path of a post.
  for (int id = 0; id < kWorkers; ++id) workers.emplace_back(worker, id, song.get(), nullptr, std::ref(stop), 600);
  for (auto& w : workers) w.join();
  MIDI_RESET();
  EXPECT_EQ(MIDI_GETMODE(), MIDI_MODE_IDLE);
  MIDI_DONE();
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line.substr(line.find(' ') + 1));
  EXPECT_GT(lines.size(), 100u);
  EXPECT_EQ(sounding_at_end(lines), 0);
}

}  // namespace
