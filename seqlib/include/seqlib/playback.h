// SEQLIB playback: the devices, the sequencer with its tick clock, time conversions, the
// notifications it posts, and the instrument names. Included by <seqlib/seqlib.h>.
//
// One engine for the whole process: one set of devices, one song playing at a time. Every export
// may be called from any thread; the clock step runs on the multimedia timer's thread and is
// kept out of the exports by the engine's lock. A song must not be edited or released while it
// plays.
//
// Calling order: MIDI_INIT once per user; MIDI_EXPANDFILE into a caller-owned song; MIDI_RESET,
// then MIDI_PLAYBUFFER; any number of MIDI_SEEK, MIDI_SETTEMPO, MIDI_GETPLAYTIME,
// MIDI_GETPLAYPOSITION, MIDI_GETMODE while it plays; MIDI_RESET to stop (or wait for
// SM_PLAYEND); MIDI_DELETEFILE; finally MIDI_DONE.
#pragma once

#include <platform/types.h>

#define SEQLIB_API extern "C" __attribute__((visibility("default")))

struct TMidiSong;
struct TMidiEvent;

// Notifications posted to the window given to MIDI_PLAYBUFFER.
inline constexpr UINT SM_PLAYEND = 969;          // wParam 0, lParam the song: playback stopped or ended
inline constexpr WPARAM SM_PLAYEND_DEVICELOST = 1;  // SM_PLAYEND's wParam instead when the output failed
inline constexpr UINT SM_LYRIC = 0x0400 + 50;    // lParam the lyric's text, owned by the song
inline constexpr UINT SM_CUE = 0x0400 + 51;      // lParam the cue event's four data bytes, Data1 lowest
inline constexpr UINT SM_BAR = 0x0400 + 52;      // metronome while recording
inline constexpr UINT SM_BEAT = 0x0400 + 53;
inline constexpr UINT SM_PROGRAM = 0x0400 + 54;  // wParam the program sent while recording

// Engine modes (MIDI_GETMODE).
inline constexpr BYTE MIDI_MODE_IDLE = 0;
inline constexpr BYTE MIDI_MODE_PLAYING = 1;    // to the MIDI output
inline constexpr BYTE MIDI_MODE_SYNTHESIS = 2;  // through the wavetable synthesis
inline constexpr BYTE MIDI_MODE_RECORDING = 3;
inline constexpr BYTE MIDI_MODE_SEEKING = 4;    // only inside MIDI_SEEK

// Device numbers of MIDI_INIT, besides 0.. for a device of the platform.
inline constexpr short MIDI_DEVICE_MAPPER = -1;
inline constexpr short MIDI_DEVICE_NONE = -2;
inline constexpr short MIDI_DEVICE_KEYBOARD = -3;  // in_device only: the computer keyboard

// Reasons of MIDI_CALLBACK.
inline constexpr short MIDI_CALLBACK_STEP = -1;      // one clock step of MIDI playback or recording
inline constexpr short MIDI_CALLBACK_RENDER = -2;    // render the whole song into the wave file
inline constexpr short MIDI_CALLBACK_WAVEDONE = 957; // service the synthesis' wave buffers

// Reference counted: only the first call opens the devices (a failed open shows its message and
// is not counted). PDECK calls (-2, -1, -1, 10, 10).
SEQLIB_API BOOL MIDI_INIT(short in_device, short out_device, short wave_device, WORD timer_period,
                          WORD timer_resolution);
// The last matching call releases the names, stops playback and closes the devices.
SEQLIB_API void MIDI_DONE();

// Starts playing `song` from `start_pos` (ticks). A sample_rate of 0 plays to the MIDI output;
// otherwise the wavetable synthesis plays when a wave device was given and a wavetable is loaded
// (into `wave_file` when it is given, returning when the file is complete). solo_track > 0 plays
// that track slot alone. sysex_size > 0 makes room for system-exclusive messages shorter than it.
// False for a song whose division and tempo give no tick a second (shown as a corrupt file when
// show_errors is set). Callers call MIDI_RESET first.
SEQLIB_API BOOL MIDI_PLAYBUFFER(HWND wnd, DWORD sample_rate, BYTE bits, BOOL stereo, BYTE voices, WORD buffer_size,
                                const char* wave_file, TMidiSong* song, DWORD start_pos, BOOL loop, BYTE solo_track,
                                BOOL show_errors, WORD sysex_size);
SEQLIB_API void MIDI_CALLBACK(short reason);
// Moves the playing song to `pos` (ticks), sending what the tracks set before it except notes.
SEQLIB_API void MIDI_SEEK(DWORD pos);
// Beats per minute from now on; the song's Tempo field is left as it is.
SEQLIB_API void MIDI_SETTEMPO(BYTE tempo);
// Stops playback or recording, leaving no note sounding.
SEQLIB_API void MIDI_RESET();
SEQLIB_API BYTE MIDI_GETMODE();
// Sends one event on Channel to the MIDI output; meta events send nothing.
SEQLIB_API void MIDI_SENDMESSAGE(BYTE channel, const TMidiEvent* event);

SEQLIB_API DWORD MIDI_GETPLAYPOSITION();
// Milliseconds by the song's header tempo; 0 while idle.
SEQLIB_API DWORD MIDI_GETPLAYTIME();
// Conversions by the song's header tempo (tempo events do not enter), rounded half to even; for
// real time through the tempo events see <seqlib/song_tools.h>.
SEQLIB_API DWORD MIDI_POSTOTIME(const TMidiSong* song, DWORD pos);
SEQLIB_API DWORD MIDI_TIMETOPOS(const TMidiSong* song, DWORD ms);
// The time of the last event before the end marker: of track slots 1.. when `track` is -1, else
// of that slot.
SEQLIB_API DWORD MIDI_GETMAXPOS(const TMidiSong* song, short track);

// Instrument names. With nil the built-in General MIDI names apply again (always True);
// otherwise the program-names file is loaded (False and a message when it does not exist).
SEQLIB_API BOOL MIDI_SETPGMNAMES(const char* file_name);
// The name of a program (or, on a drum channel, of a key); channel 255 = no channel. The text
// lives in a buffer of SEQLIB's that the next call overwrites; empty when there is no name.
SEQLIB_API const char* MIDI_GETPGMNAME(BYTE program, BYTE key, BYTE channel, BOOL kit_name);
SEQLIB_API BOOL MIDI_ISDRUMCHANNEL(BYTE channel);
