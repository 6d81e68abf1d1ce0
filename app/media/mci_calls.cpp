/*
 * Sends MCI commands through mciSendCommand, with each parameter block living on the stack for
 * that one call. The two opens return the error and hand out the device id that the other commands
 * then need, until mci_close ends its use. The status and capability queries turn an error into
 * the value the caller supplied, and the remaining commands drop it.
 */
#include "app/media/mci_calls.h"

#include <platform/mmsystem.h>

namespace orv::pdeck::media {

namespace {

template <class Parms>
MCIERROR send(MCIDEVICEID id, UINT command, DWORD flags, Parms& parms) {
  // MCI takes the address of the block as an integer; keeping the cast here lets the callers work
  // with typed blocks.
  return mciSendCommand(id, command, flags, reinterpret_cast<DWORD_PTR>(&parms));
}

}  // namespace

MCIERROR mci_open_device(const char* type, MCIDEVICEID& id) {
  MCI_OPEN_PARMS open{};
  open.lpstrDeviceType = type;
  const MCIERROR error = send(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_SHAREABLE | MCI_WAIT, open);
  // A failed open hands out 0, so an id from an earlier open cannot linger in the caller's
  // variable.
  id = error == 0 ? open.wDeviceID : 0;
  return error;
}

MCIERROR mci_open_element(const char* file, MCIDEVICEID& id) {
  MCI_OPEN_PARMS open{};
  open.lpstrElementName = file;
  const MCIERROR error = send(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_WAIT, open);
  id = error == 0 ? open.wDeviceID : 0;
  return error;
}

void mci_close(MCIDEVICEID id) { mciSendCommand(id, MCI_CLOSE, MCI_WAIT, 0); }

void mci_status(MCIDEVICEID id, DWORD item, DWORD flags, DWORD& value, DWORD track) {
  MCI_STATUS_PARMS status{};
  status.dwItem = item;
  status.dwTrack = track;
  // The preset also covers a driver that reports success without writing a result.
  status.dwReturn = value;
  if (send(id, MCI_STATUS, MCI_STATUS_ITEM | flags, status) == 0) value = status.dwReturn;
}

void mci_seek_to(MCIDEVICEID id, DWORD position) {
  MCI_SEEK_PARMS seek{};
  seek.dwTo = position;
  send(id, MCI_SEEK, MCI_TO, seek);
}

void mci_seek(MCIDEVICEID id, DWORD flags) {
  MCI_SEEK_PARMS seek{};
  send(id, MCI_SEEK, flags, seek);
}

void mci_play(MCIDEVICEID id, DWORD flags, HWND callback, DWORD from, DWORD to) {
  MCI_PLAY_PARMS play{};
  play.dwCallback = reinterpret_cast<DWORD_PTR>(callback);
  play.dwFrom = from;
  play.dwTo = to;
  send(id, MCI_PLAY, flags, play);
}

void mci_stop(MCIDEVICEID id) { mciSendCommand(id, MCI_STOP, 0, 0); }

void mci_set(MCIDEVICEID id, DWORD flags, DWORD time_format) {
  MCI_SET_PARMS set{};
  set.dwTimeFormat = time_format;
  send(id, MCI_SET, flags, set);
}

DWORD mci_device_type(MCIDEVICEID id, DWORD fallback) {
  MCI_GETDEVCAPS_PARMS caps{};
  caps.dwItem = MCI_GETDEVCAPS_DEVICE_TYPE;
  if (send(id, MCI_GETDEVCAPS, MCI_GETDEVCAPS_ITEM | MCI_WAIT, caps) != 0) return fallback;
  return caps.dwReturn;
}

}  // namespace orv::pdeck::media
