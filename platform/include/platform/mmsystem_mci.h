// The Media Control Interface under its old names: command messages with their parameter blocks,
// flags, items, modes, time formats, device types, notification and error codes, all with the old
// values. Which device names exist and which driver stands behind each is the platform profile's
// ([mci] and [mci extensions] sections, see README.md "Media control"); drivers are the
// platform's (platform/mci) and a program's own (<platform/mci_driver.h>).
//
// Threads: commands come from any thread, one device's commands are done one at a time. With
// MCI_NOTIFY, MM_MCINOTIFY is posted to the callback window (wParam the MCI_NOTIFY_* code, lParam
// the device id). MCI_PLAY with MCI_WAIT returns when the play has ended; under the manual clock
// it advances the clock itself until then.
#pragma once

#include <platform/types.h>

#include <cstdint>

using DWORD_PTR = std::uintptr_t;
using MCIDEVICEID = UINT;
using MCIERROR = DWORD;

// ---- Commands
inline constexpr UINT MCI_OPEN = 0x0803;
inline constexpr UINT MCI_CLOSE = 0x0804;
inline constexpr UINT MCI_PLAY = 0x0806;
inline constexpr UINT MCI_SEEK = 0x0807;
inline constexpr UINT MCI_STOP = 0x0808;
inline constexpr UINT MCI_PAUSE = 0x0809;
inline constexpr UINT MCI_INFO = 0x080A;
inline constexpr UINT MCI_GETDEVCAPS = 0x080B;
inline constexpr UINT MCI_SET = 0x080D;
inline constexpr UINT MCI_RECORD = 0x080F;
inline constexpr UINT MCI_SYSINFO = 0x0810;
inline constexpr UINT MCI_STATUS = 0x0814;
inline constexpr UINT MCI_RESUME = 0x0855;

inline constexpr MCIDEVICEID MCI_ALL_DEVICE_ID = 0xFFFF;

// ---- Flags of every command
inline constexpr DWORD MCI_NOTIFY = 0x00000001;
inline constexpr DWORD MCI_WAIT = 0x00000002;
inline constexpr DWORD MCI_FROM = 0x00000004;
inline constexpr DWORD MCI_TO = 0x00000008;
inline constexpr DWORD MCI_TRACK = 0x00000010;

// ---- MCI_OPEN
inline constexpr DWORD MCI_OPEN_SHAREABLE = 0x00000100;
inline constexpr DWORD MCI_OPEN_ELEMENT = 0x00000200;
inline constexpr DWORD MCI_OPEN_ALIAS = 0x00000400;
inline constexpr DWORD MCI_OPEN_TYPE_ID = 0x00001000;
inline constexpr DWORD MCI_OPEN_TYPE = 0x00002000;

// ---- MCI_SEEK
inline constexpr DWORD MCI_SEEK_TO_START = 0x00000100;
inline constexpr DWORD MCI_SEEK_TO_END = 0x00000200;

// ---- MCI_STATUS
inline constexpr DWORD MCI_STATUS_ITEM = 0x00000100;
inline constexpr DWORD MCI_STATUS_START = 0x00000200;
inline constexpr DWORD MCI_STATUS_LENGTH = 0x00000001;
inline constexpr DWORD MCI_STATUS_POSITION = 0x00000002;
inline constexpr DWORD MCI_STATUS_NUMBER_OF_TRACKS = 0x00000003;
inline constexpr DWORD MCI_STATUS_MODE = 0x00000004;
inline constexpr DWORD MCI_STATUS_MEDIA_PRESENT = 0x00000005;
inline constexpr DWORD MCI_STATUS_TIME_FORMAT = 0x00000006;
inline constexpr DWORD MCI_STATUS_READY = 0x00000007;
inline constexpr DWORD MCI_STATUS_CURRENT_TRACK = 0x00000008;

// ---- MCI_INFO
inline constexpr DWORD MCI_INFO_PRODUCT = 0x00000100;
inline constexpr DWORD MCI_INFO_FILE = 0x00000200;

// ---- MCI_GETDEVCAPS
inline constexpr DWORD MCI_GETDEVCAPS_ITEM = 0x00000100;
inline constexpr DWORD MCI_GETDEVCAPS_CAN_RECORD = 0x00000001;
inline constexpr DWORD MCI_GETDEVCAPS_HAS_AUDIO = 0x00000002;
inline constexpr DWORD MCI_GETDEVCAPS_HAS_VIDEO = 0x00000003;
inline constexpr DWORD MCI_GETDEVCAPS_DEVICE_TYPE = 0x00000004;
inline constexpr DWORD MCI_GETDEVCAPS_USES_FILES = 0x00000005;
inline constexpr DWORD MCI_GETDEVCAPS_COMPOUND_DEVICE = 0x00000006;
inline constexpr DWORD MCI_GETDEVCAPS_CAN_EJECT = 0x00000007;
inline constexpr DWORD MCI_GETDEVCAPS_CAN_PLAY = 0x00000008;
inline constexpr DWORD MCI_GETDEVCAPS_CAN_SAVE = 0x00000009;

// ---- MCI_SYSINFO
inline constexpr DWORD MCI_SYSINFO_QUANTITY = 0x00000100;
inline constexpr DWORD MCI_SYSINFO_OPEN = 0x00000200;
inline constexpr DWORD MCI_SYSINFO_NAME = 0x00000400;

// ---- MCI_SET
inline constexpr DWORD MCI_SET_DOOR_OPEN = 0x00000100;
inline constexpr DWORD MCI_SET_DOOR_CLOSED = 0x00000200;
inline constexpr DWORD MCI_SET_TIME_FORMAT = 0x00000400;

// ---- Time formats
inline constexpr DWORD MCI_FORMAT_MILLISECONDS = 0;
inline constexpr DWORD MCI_FORMAT_MSF = 2;
inline constexpr DWORD MCI_FORMAT_BYTES = 8;
inline constexpr DWORD MCI_FORMAT_SAMPLES = 9;
inline constexpr DWORD MCI_FORMAT_TMSF = 10;

// Minutes, seconds and frames (75 a second); track, minutes, seconds and frames.
constexpr BYTE MCI_MSF_MINUTE(DWORD msf) { return static_cast<BYTE>(msf); }
constexpr BYTE MCI_MSF_SECOND(DWORD msf) { return static_cast<BYTE>(msf >> 8); }
constexpr BYTE MCI_MSF_FRAME(DWORD msf) { return static_cast<BYTE>(msf >> 16); }
constexpr DWORD MCI_MAKE_MSF(BYTE m, BYTE s, BYTE f) {
  return static_cast<DWORD>(m) | (static_cast<DWORD>(s) << 8) | (static_cast<DWORD>(f) << 16);
}
constexpr BYTE MCI_TMSF_TRACK(DWORD tmsf) { return static_cast<BYTE>(tmsf); }
constexpr BYTE MCI_TMSF_MINUTE(DWORD tmsf) { return static_cast<BYTE>(tmsf >> 8); }
constexpr BYTE MCI_TMSF_SECOND(DWORD tmsf) { return static_cast<BYTE>(tmsf >> 16); }
constexpr BYTE MCI_TMSF_FRAME(DWORD tmsf) { return static_cast<BYTE>(tmsf >> 24); }
constexpr DWORD MCI_MAKE_TMSF(BYTE t, BYTE m, BYTE s, BYTE f) {
  return static_cast<DWORD>(t) | (static_cast<DWORD>(m) << 8) | (static_cast<DWORD>(s) << 16) |
         (static_cast<DWORD>(f) << 24);
}

// ---- Modes
inline constexpr DWORD MCI_MODE_NOT_READY = 524;
inline constexpr DWORD MCI_MODE_STOP = 525;
inline constexpr DWORD MCI_MODE_PLAY = 526;
inline constexpr DWORD MCI_MODE_RECORD = 527;
inline constexpr DWORD MCI_MODE_SEEK = 528;
inline constexpr DWORD MCI_MODE_PAUSE = 529;
inline constexpr DWORD MCI_MODE_OPEN = 530;

// ---- Device types
inline constexpr UINT MCI_DEVTYPE_VCR = 513;
inline constexpr UINT MCI_DEVTYPE_VIDEODISC = 514;
inline constexpr UINT MCI_DEVTYPE_OVERLAY = 515;
inline constexpr UINT MCI_DEVTYPE_CD_AUDIO = 516;
inline constexpr UINT MCI_DEVTYPE_DAT = 517;
inline constexpr UINT MCI_DEVTYPE_SCANNER = 518;
inline constexpr UINT MCI_DEVTYPE_ANIMATION = 519;
inline constexpr UINT MCI_DEVTYPE_DIGITAL_VIDEO = 520;
inline constexpr UINT MCI_DEVTYPE_OTHER = 521;
inline constexpr UINT MCI_DEVTYPE_WAVEFORM_AUDIO = 522;
inline constexpr UINT MCI_DEVTYPE_SEQUENCER = 523;

// ---- Notification
inline constexpr UINT MM_MCINOTIFY = 0x3B9;  // 953
inline constexpr WPARAM MCI_NOTIFY_SUCCESSFUL = 0x0001;
inline constexpr WPARAM MCI_NOTIFY_SUPERSEDED = 0x0002;
inline constexpr WPARAM MCI_NOTIFY_ABORTED = 0x0004;
inline constexpr WPARAM MCI_NOTIFY_FAILURE = 0x0008;

// ---- Errors
inline constexpr MCIERROR MCIERR_BASE = 256;
inline constexpr MCIERROR MCIERR_INVALID_DEVICE_ID = 257;
inline constexpr MCIERROR MCIERR_UNRECOGNIZED_COMMAND = 261;
inline constexpr MCIERROR MCIERR_HARDWARE = 262;
inline constexpr MCIERROR MCIERR_INVALID_DEVICE_NAME = 263;
inline constexpr MCIERROR MCIERR_OUT_OF_MEMORY = 264;
inline constexpr MCIERROR MCIERR_DEVICE_OPEN = 265;
inline constexpr MCIERROR MCIERR_CANNOT_LOAD_DRIVER = 266;
inline constexpr MCIERROR MCIERR_PARAM_OVERFLOW = 268;
inline constexpr MCIERROR MCIERR_DRIVER_INTERNAL = 272;
inline constexpr MCIERROR MCIERR_MISSING_PARAMETER = 273;
inline constexpr MCIERROR MCIERR_UNSUPPORTED_FUNCTION = 274;
inline constexpr MCIERROR MCIERR_FILE_NOT_FOUND = 275;
inline constexpr MCIERROR MCIERR_DEVICE_NOT_READY = 276;
inline constexpr MCIERROR MCIERR_INTERNAL = 277;
inline constexpr MCIERROR MCIERR_EXTENSION_NOT_FOUND = 281;
inline constexpr MCIERROR MCIERR_OUTOFRANGE = 282;
inline constexpr MCIERROR MCIERR_FLAGS_NOT_COMPATIBLE = 284;
inline constexpr MCIERROR MCIERR_MUST_USE_SHAREABLE = 291;
inline constexpr MCIERROR MCIERR_BAD_TIME_FORMAT = 293;
inline constexpr MCIERROR MCIERR_INVALID_FILE = 296;
inline constexpr MCIERROR MCIERR_NULL_PARAMETER_BLOCK = 297;
inline constexpr MCIERROR MCIERR_NONAPPLICABLE_FUNCTION = 302;
inline constexpr MCIERROR MCIERR_FILENAME_REQUIRED = 304;
inline constexpr MCIERROR MCIERR_DEVICE_NOT_INSTALLED = 306;
inline constexpr MCIERROR MCIERR_WAVE_OUTPUTSINUSE = 320;
inline constexpr MCIERROR MCIERR_WAVE_INPUTSINUSE = 322;
inline constexpr MCIERROR MCIERR_WAVE_OUTPUTSUNSUITABLE = 326;
inline constexpr MCIERROR MCIERR_WAVE_INPUTSUNSUITABLE = 328;
inline constexpr MCIERROR MCIERR_SEQ_PORT_INUSE = 337;
inline constexpr MCIERROR MCIERR_SEQ_NOMIDIPRESENT = 343;
inline constexpr MCIERROR MCIERR_FILE_READ = 348;

// ---- Parameter blocks. dwCallback is the HWND that MM_MCINOTIFY goes to.
struct MCI_GENERIC_PARMS {
  DWORD_PTR dwCallback = 0;
};
struct MCI_OPEN_PARMS {
  DWORD_PTR dwCallback = 0;
  MCIDEVICEID wDeviceID = 0;  // out
  LPCSTR lpstrDeviceType = nullptr;
  LPCSTR lpstrElementName = nullptr;
  LPCSTR lpstrAlias = nullptr;
};
struct MCI_PLAY_PARMS {
  DWORD_PTR dwCallback = 0;
  DWORD dwFrom = 0;
  DWORD dwTo = 0;
};
struct MCI_SEEK_PARMS {
  DWORD_PTR dwCallback = 0;
  DWORD dwTo = 0;
};
struct MCI_STATUS_PARMS {
  DWORD_PTR dwCallback = 0;
  DWORD dwReturn = 0;
  DWORD dwItem = 0;
  DWORD dwTrack = 0;
};
struct MCI_INFO_PARMS {
  DWORD_PTR dwCallback = 0;
  LPSTR lpstrReturn = nullptr;
  DWORD dwRetSize = 0;
};
struct MCI_GETDEVCAPS_PARMS {
  DWORD_PTR dwCallback = 0;
  DWORD dwReturn = 0;
  DWORD dwItem = 0;
};
// MCI_SYSINFO_QUANTITY writes a DWORD at lpstrReturn; MCI_SYSINFO_NAME the name of device
// dwNumber (from 1) of wDeviceType.
struct MCI_SYSINFO_PARMS {
  DWORD_PTR dwCallback = 0;
  LPSTR lpstrReturn = nullptr;
  DWORD dwRetSize = 0;
  DWORD dwNumber = 0;
  UINT wDeviceType = 0;
};
struct MCI_SET_PARMS {
  DWORD_PTR dwCallback = 0;
  DWORD dwTimeFormat = 0;
  DWORD dwAudio = 0;
};

// `param` points to the command's parameter block (it may be 0 for MCI_STOP, MCI_PLAY, MCI_CLOSE
// and MCI_PAUSE without MCI_NOTIFY). 0 on success, else an MCIERR_* code.
MCIERROR mciSendCommand(MCIDEVICEID device, UINT message, DWORD flags, DWORD_PTR param);
// The text of an error code, cut to fit `length` bytes with its NUL; FALSE (and an empty text)
// for a code that is no MCI error.
BOOL mciGetErrorString(MCIERROR error, LPSTR text, UINT length);
