// MIDI input scripts through midiInOpen on the script port: the parser, then the replay into a
// callback under the manual clock.
#include <platform/clock.h>
#include <platform/mmsystem_devices.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {
void CALLBACK ignore(HMIDIIN, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The initializer runs on the first call only, so the port variable and the manual clock are set
  // before any midiInOpen.
  static const std::string path = [] {
    std::string p = "/tmp/orvane-midi-script-fuzz-" + std::to_string(::getpid()) + ".txt";
    ::setenv("ORVANE_MIDI_IN", ("script:" + p).c_str(), 1);
    orv::clock::use_manual();
    return p;
  }();
  if (size > (1u << 16)) return 0;
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  HMIDIIN in = nullptr;
  if (midiInOpen(&in, MIDI_MAPPER, reinterpret_cast<DWORD_PTR>(&ignore), 0, CALLBACK_FUNCTION) != MMSYSERR_NOERROR) return 0;
  char buffer[16];
  // The header and its 16 bytes stay lent to the device until midiInReset, so both must outlive
  // the replay. The buffer is queued once and the callback never adds it again.
  MIDIHDR header{};
  header.lpData = buffer;
  header.dwBufferLength = sizeof buffer;
  midiInPrepareHeader(in, &header, sizeof header);
  midiInAddBuffer(in, &header, sizeof header);
  midiInStart(in);
  while (orv::clock::run_next_event()) {
  }
  // Reset hands back a buffer still queued; unpreparing or closing before that would fail with it
  // in use.
  midiInReset(in);
  midiInUnprepareHeader(in, &header, sizeof header);
  midiInClose(in);
  return 0;
}
