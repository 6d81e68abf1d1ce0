// PCMLIB: wave playback and recording, one stream at a time.
//
// Playback streams RIFF WAVE data (which may start anywhere inside a larger file) through two
// alternating buffers, mixing files of more than two channels, or with a private channel
// assignment, down to mono or stereo. Recording writes a new RIFF WAVE file. With a window, the
// wave device posts MM_WOM_DONE (957) or MM_WIM_DATA (960) to it, and the window passes the
// message number to VOICE_CALLBACK; without one, the host calls VOICE_CALLBACK itself from time to
// time. Every export is called from the host's one thread.
//
// A channel map is 17 bytes: Stereo (nonzero: stereo output), then one byte for each file channel
// 0..15: 0 not used, 1 both outputs, 2 left, 3 right.
#pragma once

#include <platform/mmsystem_devices.h>
#include <platform/types.h>

#include <cstdint>

#define PCMLIB_API extern "C" __attribute__((visibility("default")))

// Stream modes, as VOICE_GETMODE reports them.
inline constexpr WORD VOICE_IDLE = 0;
inline constexpr WORD VOICE_PLAYING = 1;         // the file's samples unchanged
inline constexpr WORD VOICE_PLAYING_MIXED = 2;   // with channel mixing
inline constexpr WORD VOICE_RECORDING = 3;

// Device numbers besides 0 .. n-1.
inline constexpr std::int16_t VOICE_DEVICE_MAPPER = -1;
inline constexpr std::int16_t VOICE_DEVICE_NONE = -2;
inline constexpr DWORD VOICE_TO_END = 0xFFFFFFFF;

// Plays bytes start_offset .. end_offset (VOICE_TO_END: to the end) of the sound data of the RIFF
// WAVE data at file_offset in file_name, through two buffers of buffer_size bytes (rounded down to
// a multiple of 4). The channel map (or null) replaces the file's "chni" chunk and the default
// assignment. Ends the running stream first. False on failure (with a message box when
// show_errors), and for device VOICE_DEVICE_NONE or a range holding no sound (without one).
PCMLIB_API BOOL VOICE_DOUTPUT(HWND wnd, DWORD buffer_size, std::int16_t device, DWORD start_offset, DWORD end_offset,
                              const BYTE* channel_map, LPCSTR file_name, DWORD file_offset, BOOL show_errors);
// Records into a new file file_name (replaced when it exists): PCM with the given rate, channels
// and bits, two buffers of buffer_size bytes. Ends the running stream first.
PCMLIB_API BOOL VOICE_DINPUT(HWND wnd, DWORD buffer_size, std::int16_t device, LPCSTR file_name,
                             DWORD samples_per_second, BYTE channels, BYTE bits, BOOL show_errors);
// Services the running stream's buffers for msg MM_WOM_DONE or MM_WIM_DATA; other numbers are
// ignored.
PCMLIB_API void VOICE_CALLBACK(WORD msg);
// Ends the running stream (a recording gets its sizes written); nothing when idle.
PCMLIB_API void VOICE_STOP();
PCMLIB_API void VOICE_PAUSE();
PCMLIB_API void VOICE_RESUME();
PCMLIB_API WORD VOICE_GETMODE();
PCMLIB_API BOOL VOICE_PAUSED();
// Fills the caller's MMTIME (its wType chosen by the caller) with the device position: the bytes,
// samples or milliseconds of the output (as the device gets it) or of the recording. Idle: untouched.
PCMLIB_API void VOICE_GETPOSITION(MMTIME* time);
// Peak levels 0 .. 32767 of the buffer that plays now, or of the buffer recorded last; 0 when idle.
// A mono stream reports the same level on both sides.
PCMLIB_API void VOICE_GETLEVEL(WORD* left, WORD* right);
// Library exit procedure: ends the running stream.
PCMLIB_API int WEP(int exit_type);
