// The song written as a Standard MIDI File through the multimedia file services (MIDI_SAVEFILE).
#include <seqlib/seqlib.h>

#include "system/files.h"
#include "system/messages.h"
#include "writer/smf_writer.h"

using namespace orv::seqlib;

BOOL orv::seqlib::save_file(const char* FileName, TMidiSong* Song) {
  if (FileName == nullptr || Song == nullptr) return FALSE;
  bool ok = false;
  try {
    files::Writer file(FileName);
    ok = file.is_open() && write_smf(*Song, [&](std::span<const std::uint8_t> bytes) { return file.write(bytes); });
    ok = file.close() && ok;
  } catch (...) {
    ok = false;
  }
  // Whatever was written stays on disk.
  if (!ok) report(kWriteError);
  return ok ? TRUE : FALSE;
}
