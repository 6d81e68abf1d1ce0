// What the playback tests share: SEQLIB initialised on the MIDI log device under the manual
// clock, a window that collects the notifications, songs built event by event, the log read back.
#pragma once

#include <seqlib/seqlib.h>
#include <platform/user.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "song_helpers.h"
#include "support/manual_clock.h"
#include "support/temp_dir.h"
#include "support/temp_dir.h"

namespace seqtest {

struct Sent {
  double ms = 0;    // since the device was opened (MIDI_INIT)
  std::string hex;  // the message's bytes, "903c64"
  bool operator==(const Sent&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Sent& sent);

struct Notification {
  UINT message = 0;
  WPARAM wparam = 0;
  LPARAM lparam = 0;
  DWORD ms = 0;  // clock time of the post
};

// A track's events in time order; the end marker is appended by add_track.
void add_track(TMidiSong* song, BYTE slot, BYTE channel, std::initializer_list<TMidiEvent> events);
void add_track(TMidiSong* song, BYTE slot, BYTE channel, const std::vector<TMidiEvent>& events);
// A song with the header values set and no tracks.
void set_header(TMidiSong* song, WORD division, WORD tempo);
TMidiEvent lyric(DWORD time, const char* text);  // the text block is owned by the song
TMidiEvent sysex(DWORD time, std::initializer_list<std::uint8_t> block_bytes);
TMidiEvent tempo_event(DWORD time, std::uint32_t us_per_quarter);

class PlaybackTest : public orv::testing::ManualClockTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // MIDI_INIT as PDECK does it (no input, the mapper, no wave device, 10 ms), counted so that
  // the fixture releases SEQLIB again.
  bool init(short out_device = -1, WORD period = 10);
  void done();
  // MIDI_RESET and MIDI_PLAYBUFFER for MIDI output with an 8192-byte system-exclusive buffer.
  bool play(TMidiSong* song, DWORD start = 0, bool loop = false, BYTE solo = 0, WORD sysex_size = 8192);

  // The whole log, and what was sent after the last play() start's seek (a start seeks to its
  // position, which puts program 0 on every channel twice).
  std::vector<Sent> log() const;
  std::vector<Sent> played() const;
  // The same without the times.
  std::vector<std::string> sent_hex() const;
  std::vector<std::string> played_hex() const;
  // Notifications posted to the window since the last call.
  std::vector<Notification> notifications();

  HWND window() const { return window_; }
  const std::string& log_path() const { return log_path_; }

 private:
  orv::testing::TempDir dir_;
  std::string log_path_ = dir_.at("midi.log");
  orv::testing::ScopedEnv env_{"ORVANE_MIDI_OUT", "log:" + log_path_};
  HWND window_ = nullptr;
  int inits_ = 0;
  std::size_t start_line_ = 0;
};

}  // namespace seqtest
