// Songs as the readers deliver them from any bytes, played by the sequencer under the manual
// clock: start, seek, solo, loop and tempo from the first bytes, the song image after them.
#include <platform/clock.h>
#include <seqlib/seqlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::setenv("ORVANE_MIDI_OUT", "null", 1);
  orv::clock::use_manual();
  MIDI_INIT(-2, -1, -2, 10, 10);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kControl = 6;
  // A size of 0 would make MIDI_EXPANDFILE take the bytes as a file name.
  if (size <= kControl) return 0;
  const DWORD start = static_cast<DWORD>(data[0]) << 4;
  const DWORD seek_to = static_cast<DWORD>(data[1]) << 6;
  const BYTE solo = data[2] & 0x0F;
  const BOOL loop = (data[2] & 0x80) != 0 ? TRUE : FALSE;
  const BYTE tempo = data[3];
  const WORD sysex = static_cast<WORD>(data[4] << 4);
  const int seek_step = data[5];
  TMidiSong song;
  std::memset(&song, 0, sizeof song);
  if (MIDI_EXPANDFILE(data + kControl, static_cast<DWORD>(size - kControl), &song, nullptr, FALSE)) {
    MIDI_RESET();
    if (MIDI_PLAYBUFFER(nullptr, 0, 0, FALSE, 0, 0, nullptr, &song, start, loop, solo, FALSE, sysex)) {
      if (tempo != 0) MIDI_SETTEMPO(tempo);
      // Bounded: a minute of song time at most.
      for (int step = 0; step < 6000 && MIDI_GETMODE() != 0; ++step) {
        if (step == seek_step) MIDI_SEEK(seek_to);
        orv::clock::advance_us(10000);
      }
    }
    MIDI_RESET();
    (void)MIDI_POSTOTIME(&song, MIDI_GETMAXPOS(&song, -1));
    (void)MIDI_TIMETOPOS(&song, 1000);
  }
  MIDI_DELETEFILE(&song);
  return 0;
}
