// The MCI commands the player sends, with the parameter blocks filled as it fills them. Results
// are not examined beyond the open: a failing status leaves the caller's value as it was.
#pragma once

#include <platform/mmsystem_mci.h>
#include <platform/types.h>

namespace orv::pdeck::media {

MCIERROR mci_open_device(const char* type, MCIDEVICEID& id);
MCIERROR mci_open_element(const char* file, MCIDEVICEID& id);
void mci_close(MCIDEVICEID id);
// `value` goes in as the return preset and is only written again when the device answers.
void mci_status(MCIDEVICEID id, DWORD item, DWORD flags, DWORD& value, DWORD track = 0);
void mci_seek_to(MCIDEVICEID id, DWORD position);
void mci_seek(MCIDEVICEID id, DWORD flags);
void mci_play(MCIDEVICEID id, DWORD flags, HWND callback, DWORD from = 0, DWORD to = 0);
void mci_stop(MCIDEVICEID id);
void mci_set(MCIDEVICEID id, DWORD flags, DWORD time_format = 0);
DWORD mci_device_type(MCIDEVICEID id, DWORD fallback);

}  // namespace orv::pdeck::media
