// What the main window knows about the open medium: the Kind codes and the private messages.
#pragma once

#include <platform/windows.h>

namespace orv::pdeck {

inline constexpr int MCI_DEVTYPE_VCR = 513;
inline constexpr int MCI_DEVTYPE_VIDEODISC = 514;
inline constexpr int MCI_DEVTYPE_OVERLAY = 515;
inline constexpr int MCI_DEVTYPE_CD_AUDIO = 516;
inline constexpr int MCI_DEVTYPE_DAT = 517;
inline constexpr int MCI_DEVTYPE_SCANNER = 518;
inline constexpr int MCI_DEVTYPE_ANIMATION = 519;
inline constexpr int MCI_DEVTYPE_DIGITAL_VIDEO = 520;
inline constexpr int MCI_DEVTYPE_OTHER = 521;
inline constexpr int MCI_DEVTYPE_WAVEFORM_AUDIO = 522;
inline constexpr int MCI_DEVTYPE_SEQUENCER = 523;

inline constexpr int KindPicture = 32764;
inline constexpr int KindSongWavetable = 32765;
inline constexpr int KindSongMidi = 32766;
inline constexpr int KindFilm = 32767;
inline constexpr int KindNone = -1;  // before anything was opened

inline bool is_song_kind(int kind) { return kind == KindSongMidi || kind == KindSongWavetable; }

// Play states in MCI mode numbers.
inline constexpr int MCI_MODE_NOT_READY = 524;
inline constexpr int MCI_MODE_STOP = 525;
inline constexpr int MCI_MODE_PLAY = 526;
inline constexpr int MCI_MODE_SEEK = 528;
inline constexpr int MCI_MODE_OPEN = 530;

inline bool is_own_kind(int kind) { return kind >= KindPicture && kind <= KindFilm; }

inline constexpr UINT PD_SETDIGIT = WM_USER + 200;
inline constexpr UINT PD_STARTUP = WM_USER + 201;
inline constexpr UINT PD_SETBITMAP = WM_USER + 202;
inline constexpr UINT PD_POPUPMENU = WM_USER + 204;
inline constexpr UINT PD_PLAYNEXT = WM_USER + 205;
inline constexpr UINT PD_REPLAY = WM_USER + 206;
inline constexpr UINT PD_PLAYNEXTLOOP = WM_USER + 207;
inline constexpr UINT SM_LYRIC = WM_USER + 50;

inline constexpr UINT kDisplayTimer = 100;
inline constexpr UINT kDisplayTimerMs = 900;
inline constexpr UINT kPictureTimer = 101;  // one-shot: a picture's time in a running program

}  // namespace orv::pdeck
