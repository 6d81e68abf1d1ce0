// MIDI and wave devices and sndPlaySound, under their old names and constant values.
//
// Which host device stands behind a device number is chosen by the platform profile (section
// [devices]) or the ORVANE_* environment variables; see README.md, "Sound and MIDI devices".
//
// Threads: every call may come from any thread. Callbacks (CALLBACK_FUNCTION) run on the device's
// own thread: the clock's timer thread for the paced devices, the host's audio thread for SDL, the
// sequencer thread for ALSA input; under the manual clock, on the thread that advances the clock.
// A callback may call the device's functions again (queue the next buffer, send a message) but
// must not close the device it is called for.
#pragma once

#include <platform/types.h>

#include <cstdint>

using MMRESULT = UINT;
using DWORD_PTR = std::uintptr_t;
using MMVERSION = UINT;

ORV_DECLARE_HANDLE(HMIDIOUT);
ORV_DECLARE_HANDLE(HMIDIIN);
ORV_DECLARE_HANDLE(HWAVEOUT);
ORV_DECLARE_HANDLE(HWAVEIN);
using LPHMIDIOUT = HMIDIOUT*;
using LPHMIDIIN = HMIDIIN*;
using LPHWAVEOUT = HWAVEOUT*;
using LPHWAVEIN = HWAVEIN*;

// ---- Results
inline constexpr MMRESULT MMSYSERR_NOERROR = 0;
inline constexpr MMRESULT MMSYSERR_ERROR = 1;
inline constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
inline constexpr MMRESULT MMSYSERR_NOTENABLED = 3;
inline constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
inline constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
inline constexpr MMRESULT MMSYSERR_NODRIVER = 6;
inline constexpr MMRESULT MMSYSERR_NOMEM = 7;
inline constexpr MMRESULT MMSYSERR_NOTSUPPORTED = 8;
inline constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
inline constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
inline constexpr MMRESULT WAVERR_BADFORMAT = 32;
inline constexpr MMRESULT WAVERR_STILLPLAYING = 33;
inline constexpr MMRESULT WAVERR_UNPREPARED = 34;
inline constexpr MMRESULT MIDIERR_UNPREPARED = 64;
inline constexpr MMRESULT MIDIERR_STILLPLAYING = 65;
inline constexpr MMRESULT MIDIERR_NOTREADY = 67;
inline constexpr MMRESULT MIDIERR_NODEVICE = 68;

// ---- Device numbers and open flags
inline constexpr UINT MIDI_MAPPER = static_cast<UINT>(-1);
inline constexpr UINT WAVE_MAPPER = static_cast<UINT>(-1);

inline constexpr DWORD CALLBACK_TYPEMASK = 0x00070000;
inline constexpr DWORD CALLBACK_NULL = 0x00000000;
inline constexpr DWORD CALLBACK_WINDOW = 0x00010000;   // dwCallback is an HWND: messages are posted
inline constexpr DWORD CALLBACK_TASK = 0x00020000;     // not supported (MMSYSERR_INVALFLAG)
inline constexpr DWORD CALLBACK_FUNCTION = 0x00030000; // dwCallback is a *PROC below
inline constexpr DWORD WAVE_FORMAT_QUERY = 0x0001;     // only tell whether the format would open
inline constexpr DWORD WAVE_ALLOWSYNC = 0x0002;

// ---- Device messages (window messages with CALLBACK_WINDOW, the msg argument of a callback)
inline constexpr UINT MM_WOM_OPEN = 0x3BB;
inline constexpr UINT MM_WOM_CLOSE = 0x3BC;
inline constexpr UINT MM_WOM_DONE = 0x3BD;  // 957: wParam the HWAVEOUT, lParam the WAVEHDR*
inline constexpr UINT MM_WIM_OPEN = 0x3BE;
inline constexpr UINT MM_WIM_CLOSE = 0x3BF;
inline constexpr UINT MM_WIM_DATA = 0x3C0;  // 960: wParam the HWAVEIN, lParam the WAVEHDR*
inline constexpr UINT MM_MIM_OPEN = 0x3C1;
inline constexpr UINT MM_MIM_CLOSE = 0x3C2;
inline constexpr UINT MM_MIM_DATA = 0x3C3;      // 963
inline constexpr UINT MM_MIM_LONGDATA = 0x3C4;  // 964
inline constexpr UINT MM_MIM_ERROR = 0x3C5;
inline constexpr UINT MM_MIM_LONGERROR = 0x3C6;
inline constexpr UINT MM_MOM_OPEN = 0x3C7;
inline constexpr UINT MM_MOM_CLOSE = 0x3C8;
inline constexpr UINT MM_MOM_DONE = 0x3C9;  // 969
inline constexpr UINT WOM_OPEN = MM_WOM_OPEN;
inline constexpr UINT WOM_CLOSE = MM_WOM_CLOSE;
inline constexpr UINT WOM_DONE = MM_WOM_DONE;
inline constexpr UINT WIM_OPEN = MM_WIM_OPEN;
inline constexpr UINT WIM_CLOSE = MM_WIM_CLOSE;
inline constexpr UINT WIM_DATA = MM_WIM_DATA;
inline constexpr UINT MIM_OPEN = MM_MIM_OPEN;
inline constexpr UINT MIM_CLOSE = MM_MIM_CLOSE;
inline constexpr UINT MIM_DATA = MM_MIM_DATA;
inline constexpr UINT MIM_LONGDATA = MM_MIM_LONGDATA;
inline constexpr UINT MIM_ERROR = MM_MIM_ERROR;
inline constexpr UINT MIM_LONGERROR = MM_MIM_LONGERROR;
inline constexpr UINT MOM_OPEN = MM_MOM_OPEN;
inline constexpr UINT MOM_CLOSE = MM_MOM_CLOSE;
inline constexpr UINT MOM_DONE = MM_MOM_DONE;

// Callback functions (CALLBACK_FUNCTION). MIM_DATA: dw1 = status | data1 << 8 | data2 << 16,
// dw2 = milliseconds since midiInStart. MIM_LONGDATA: dw1 = the MIDIHDR*, dw2 the time stamp.
// WOM_DONE / WIM_DATA / MOM_DONE: dw1 = the header.
using MIDIINPROC = void(CALLBACK*)(HMIDIIN, UINT msg, DWORD_PTR instance, DWORD_PTR dw1, DWORD_PTR dw2);
using MIDIOUTPROC = void(CALLBACK*)(HMIDIOUT, UINT msg, DWORD_PTR instance, DWORD_PTR dw1, DWORD_PTR dw2);
using WAVEOUTPROC = void(CALLBACK*)(HWAVEOUT, UINT msg, DWORD_PTR instance, DWORD_PTR dw1, DWORD_PTR dw2);
using WAVEINPROC = void(CALLBACK*)(HWAVEIN, UINT msg, DWORD_PTR instance, DWORD_PTR dw1, DWORD_PTR dw2);

// ---- Records
struct MIDIHDR {
  LPSTR lpData = nullptr;
  DWORD dwBufferLength = 0;
  DWORD dwBytesRecorded = 0;
  DWORD_PTR dwUser = 0;
  DWORD dwFlags = 0;
  MIDIHDR* lpNext = nullptr;
  DWORD_PTR reserved = 0;
};
using LPMIDIHDR = MIDIHDR*;
inline constexpr DWORD MHDR_DONE = 0x00000001;
inline constexpr DWORD MHDR_PREPARED = 0x00000002;
inline constexpr DWORD MHDR_INQUEUE = 0x00000004;

struct WAVEHDR {
  LPSTR lpData = nullptr;
  DWORD dwBufferLength = 0;
  DWORD dwBytesRecorded = 0;
  DWORD_PTR dwUser = 0;
  DWORD dwFlags = 0;
  DWORD dwLoops = 0;
  WAVEHDR* lpNext = nullptr;
  DWORD_PTR reserved = 0;
};
using LPWAVEHDR = WAVEHDR*;
inline constexpr DWORD WHDR_DONE = 0x00000001;
inline constexpr DWORD WHDR_PREPARED = 0x00000002;
inline constexpr DWORD WHDR_BEGINLOOP = 0x00000004;  // loops are not played: flags kept, ignored
inline constexpr DWORD WHDR_ENDLOOP = 0x00000008;
inline constexpr DWORD WHDR_INQUEUE = 0x00000010;

inline constexpr WORD WAVE_FORMAT_PCM = 1;
struct WAVEFORMAT {
  WORD wFormatTag = 0;
  WORD nChannels = 0;
  DWORD nSamplesPerSec = 0;
  DWORD nAvgBytesPerSec = 0;
  WORD nBlockAlign = 0;
};
using LPWAVEFORMAT = WAVEFORMAT*;
// With wFormatTag WAVE_FORMAT_PCM the WAVEFORMAT given to waveOutOpen/waveInOpen is the start of
// one of these, and wBitsPerSample is read too.
struct PCMWAVEFORMAT {
  WAVEFORMAT wf;
  WORD wBitsPerSample = 0;
};

inline constexpr UINT TIME_MS = 0x0001;
inline constexpr UINT TIME_SAMPLES = 0x0002;
inline constexpr UINT TIME_BYTES = 0x0004;
inline constexpr UINT TIME_SMPTE = 0x0008;
inline constexpr UINT TIME_MIDI = 0x0010;
inline constexpr UINT TIME_TICKS = 0x0020;
// waveOutGetPosition/waveInGetPosition answer TIME_MS, TIME_SAMPLES and TIME_BYTES; any other
// wType is changed to TIME_BYTES, as the old drivers did.
struct MMTIME {
  UINT wType = TIME_MS;
  union {
    DWORD ms;
    DWORD sample;
    DWORD cb;
    DWORD ticks;
    struct {
      BYTE hour, min, sec, frame, fps, dummy;
      BYTE pad[2];
    } smpte;
    struct {
      DWORD songptrpos;
    } midi;
  } u{};
};
using LPMMTIME = MMTIME*;

inline constexpr WORD MOD_MIDIPORT = 1;
inline constexpr WORD MOD_SYNTH = 2;
inline constexpr WORD MOD_SQSYNTH = 3;
inline constexpr WORD MOD_FMSYNTH = 4;
inline constexpr WORD MOD_MAPPER = 5;
inline constexpr int MAXPNAMELEN = 32;

struct MIDIOUTCAPS {
  WORD wMid = 0;
  WORD wPid = 0;
  MMVERSION vDriverVersion = 0;
  char szPname[MAXPNAMELEN] = {};
  WORD wTechnology = 0;  // MOD_*
  WORD wVoices = 0;
  WORD wNotes = 0;
  WORD wChannelMask = 0;
  DWORD dwSupport = 0;
};
struct MIDIINCAPS {
  WORD wMid = 0;
  WORD wPid = 0;
  MMVERSION vDriverVersion = 0;
  char szPname[MAXPNAMELEN] = {};
};
struct WAVEOUTCAPS {
  WORD wMid = 0;
  WORD wPid = 0;
  MMVERSION vDriverVersion = 0;
  char szPname[MAXPNAMELEN] = {};
  DWORD dwFormats = 0;  // WAVE_FORMAT_1M08 ... bits
  WORD wChannels = 0;
  DWORD dwSupport = 0;
};
struct WAVEINCAPS {
  WORD wMid = 0;
  WORD wPid = 0;
  MMVERSION vDriverVersion = 0;
  char szPname[MAXPNAMELEN] = {};
  DWORD dwFormats = 0;
  WORD wChannels = 0;
};
inline constexpr DWORD WAVE_FORMAT_1M08 = 0x0001;
inline constexpr DWORD WAVE_FORMAT_1S08 = 0x0002;
inline constexpr DWORD WAVE_FORMAT_1M16 = 0x0004;
inline constexpr DWORD WAVE_FORMAT_1S16 = 0x0008;
inline constexpr DWORD WAVE_FORMAT_2M08 = 0x0010;
inline constexpr DWORD WAVE_FORMAT_2S08 = 0x0020;
inline constexpr DWORD WAVE_FORMAT_2M16 = 0x0040;
inline constexpr DWORD WAVE_FORMAT_2S16 = 0x0080;
inline constexpr DWORD WAVE_FORMAT_4M08 = 0x0100;
inline constexpr DWORD WAVE_FORMAT_4S08 = 0x0200;
inline constexpr DWORD WAVE_FORMAT_4M16 = 0x0400;
inline constexpr DWORD WAVE_FORMAT_4S16 = 0x0800;

// ---- MIDI output
// Device numbers 0 .. midiOutGetNumDevs()-1 are the configured output's ports; MIDI_MAPPER picks
// the configured port (or the first synthesizer). One open per device at a time
// (MMSYSERR_ALLOCATED). Messages reach the device in the order sent, from any thread.
UINT midiOutGetNumDevs();
MMRESULT midiOutGetDevCaps(UINT device, MIDIOUTCAPS* caps, UINT size);
MMRESULT midiOutOpen(LPHMIDIOUT out, UINT device, DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
MMRESULT midiOutClose(HMIDIOUT out);
// msg = status | data1 << 8 | data2 << 16; running status is not accepted (status bit required).
MMRESULT midiOutShortMsg(HMIDIOUT out, DWORD msg);
// Sends lpData[0 .. dwBufferLength) (a system exclusive message, F0 .. F7) at once: MHDR_DONE is set
// and MOM_DONE reported before the call returns.
MMRESULT midiOutLongMsg(HMIDIOUT out, LPMIDIHDR header, UINT size);
MMRESULT midiOutPrepareHeader(HMIDIOUT out, LPMIDIHDR header, UINT size);
MMRESULT midiOutUnprepareHeader(HMIDIOUT out, LPMIDIHDR header, UINT size);
// Note off for every key that sounds, then all notes off, sustain off and reset controllers on
// every channel.
MMRESULT midiOutReset(HMIDIOUT out);

// ---- MIDI input
UINT midiInGetNumDevs();
MMRESULT midiInGetDevCaps(UINT device, MIDIINCAPS* caps, UINT size);
MMRESULT midiInOpen(LPHMIDIIN in, UINT device, DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
MMRESULT midiInClose(HMIDIIN in);  // MIDIERR_STILLPLAYING while buffers are queued
MMRESULT midiInPrepareHeader(HMIDIIN in, LPMIDIHDR header, UINT size);
MMRESULT midiInUnprepareHeader(HMIDIIN in, LPMIDIHDR header, UINT size);
// System exclusive input fills the added buffers in order; a full or finished message returns
// its buffer (MHDR_DONE, dwBytesRecorded, MIM_LONGDATA).
MMRESULT midiInAddBuffer(HMIDIIN in, LPMIDIHDR header, UINT size);
MMRESULT midiInStart(HMIDIIN in);
MMRESULT midiInStop(HMIDIIN in);
// Stops input and returns every added buffer (MHDR_DONE, MIM_LONGDATA).
MMRESULT midiInReset(HMIDIIN in);

// ---- Wave output
// PCM only: 8 or 16 bits, 1 or 2 channels, 8000 .. 48000 samples per second, nBlockAlign and
// nAvgBytesPerSec consistent with them; anything else is WAVERR_BADFORMAT.
UINT waveOutGetNumDevs();
MMRESULT waveOutGetDevCaps(UINT device, WAVEOUTCAPS* caps, UINT size);
MMRESULT waveOutOpen(LPHWAVEOUT out, UINT device, const WAVEFORMAT* format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags);
MMRESULT waveOutClose(HWAVEOUT out);  // WAVERR_STILLPLAYING while buffers are queued
MMRESULT waveOutPrepareHeader(HWAVEOUT out, LPWAVEHDR header, UINT size);
// WAVERR_STILLPLAYING while the header is queued.
MMRESULT waveOutUnprepareHeader(HWAVEOUT out, LPWAVEHDR header, UINT size);
// Queues a prepared header; buffers play in the order written. When one has played, WHDR_DONE is
// set (WHDR_INQUEUE cleared) and WOM_DONE reported.
MMRESULT waveOutWrite(HWAVEOUT out, LPWAVEHDR header, UINT size);
MMRESULT waveOutPause(HWAVEOUT out);
MMRESULT waveOutRestart(HWAVEOUT out);
// Stops playback, returns every queued buffer as done (in order) and sets the position to 0.
MMRESULT waveOutReset(HWAVEOUT out);
// Position of what has been played since the open or the last reset.
MMRESULT waveOutGetPosition(HWAVEOUT out, LPMMTIME time, UINT size);

// ---- Wave input
UINT waveInGetNumDevs();
MMRESULT waveInGetDevCaps(UINT device, WAVEINCAPS* caps, UINT size);
MMRESULT waveInOpen(LPHWAVEIN in, UINT device, const WAVEFORMAT* format, DWORD_PTR callback,
                    DWORD_PTR instance, DWORD flags);
MMRESULT waveInClose(HWAVEIN in);  // WAVERR_STILLPLAYING while buffers are queued
MMRESULT waveInPrepareHeader(HWAVEIN in, LPWAVEHDR header, UINT size);
MMRESULT waveInUnprepareHeader(HWAVEIN in, LPWAVEHDR header, UINT size);
// Added buffers are filled in order; each full one returns with WHDR_DONE, dwBytesRecorded and
// WIM_DATA.
MMRESULT waveInAddBuffer(HWAVEIN in, LPWAVEHDR header, UINT size);
MMRESULT waveInStart(HWAVEIN in);
// Stops recording; the buffer being filled returns with what it holds.
MMRESULT waveInStop(HWAVEIN in);
// Stops recording and returns every added buffer (partly filled or empty) as done.
MMRESULT waveInReset(HWAVEIN in);
MMRESULT waveInGetPosition(HWAVEIN in, LPMMTIME time, UINT size);

// ---- Sounds
inline constexpr UINT SND_SYNC = 0x0000;
inline constexpr UINT SND_ASYNC = 0x0001;
inline constexpr UINT SND_NODEFAULT = 0x0002;
inline constexpr UINT SND_MEMORY = 0x0004;
inline constexpr UINT SND_LOOP = 0x0008;
inline constexpr UINT SND_NOSTOP = 0x0010;
// Plays a RIFF WAVE file (a name) or image (SND_MEMORY; it must stay valid while it plays) on the
// wave mapper, stopping the sound that plays unless SND_NOSTOP. A null sound stops what plays.
BOOL sndPlaySound(LPCSTR sound, UINT flags);
