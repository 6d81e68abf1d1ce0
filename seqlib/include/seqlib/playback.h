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

#define SEQLIB_PLAYBACK_API extern "C" __attribute__((visibility("default")))

struct TMidiSong;
struct TMidiEvent;

// Notifications posted to the window given to MIDI_PLAYBUFFER.
inline constexpr UINT SM_PLAYEND = 969;          // wParam 0, lParam the song: playback stopped or ended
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
inline constexpr short MIDI_DEVICE_KEYBOARD = -3;  // InDevice only: the computer keyboard

// Reasons of MIDI_CALLBACK.
inline constexpr short MIDI_CALLBACK_STEP = -1;      // one clock step of MIDI playback or recording
inline constexpr short MIDI_CALLBACK_RENDER = -2;    // render the whole song into the wave file
inline constexpr short MIDI_CALLBACK_WAVEDONE = 957; // service the synthesis' wave buffers

// Reference counted: only the first call opens the devices (a failed open shows its message and
// is not counted). PDECK calls (-2, -1, -1, 10, 10).
SEQLIB_PLAYBACK_API BOOL MIDI_INIT(short InDevice, short OutDevice, short WaveDevice, WORD TimerPeriod,
                                   WORD TimerResolution);
// The last matching call releases the names, stops playback and closes the devices.
SEQLIB_PLAYBACK_API void MIDI_DONE();

// Starts playing Song from StartPos (ticks). SampleRate 0 plays to the MIDI output; otherwise the
// wavetable synthesis plays when a wave device was given and a wavetable is loaded. SoloTrack > 0
// plays that track slot only. SysExSize > 0 makes room for system-exclusive messages shorter than
// it. Callers call MIDI_RESET first.
SEQLIB_PLAYBACK_API BOOL MIDI_PLAYBUFFER(HWND Wnd, DWORD SampleRate, BYTE Bits, BOOL Stereo, BYTE Voices,
                                         WORD BufferSize, const char* WaveFile, TMidiSong* Song, DWORD StartPos,
                                         BOOL Loop, BYTE SoloTrack, BOOL ShowErrors, WORD SysExSize);
SEQLIB_PLAYBACK_API void MIDI_CALLBACK(short Reason);
// Moves the playing song to Pos (ticks), sending what the tracks set before it except notes.
SEQLIB_PLAYBACK_API void MIDI_SEEK(DWORD Pos);
// Beats per minute from now on; the song's Tempo field is left as it is.
SEQLIB_PLAYBACK_API void MIDI_SETTEMPO(BYTE Tempo);
// Stops playback or recording, leaving no note sounding.
SEQLIB_PLAYBACK_API void MIDI_RESET();
SEQLIB_PLAYBACK_API BYTE MIDI_GETMODE();
// Sends one event on Channel to the MIDI output; meta events send nothing.
SEQLIB_PLAYBACK_API void MIDI_SENDMESSAGE(BYTE Channel, const TMidiEvent* Event);

SEQLIB_PLAYBACK_API DWORD MIDI_GETPLAYPOSITION();
// Milliseconds by the song's header tempo; 0 while idle.
SEQLIB_PLAYBACK_API DWORD MIDI_GETPLAYTIME();
// Conversions by the song's header tempo (tempo events do not enter), rounded half to even.
SEQLIB_PLAYBACK_API DWORD MIDI_POSTOTIME(const TMidiSong* Song, DWORD Pos);
SEQLIB_PLAYBACK_API DWORD MIDI_TIMETOPOS(const TMidiSong* Song, DWORD Ms);
// The time of the last event before the end marker: of track slots 1.. when Track is -1, else of
// that slot.
SEQLIB_PLAYBACK_API DWORD MIDI_GETMAXPOS(const TMidiSong* Song, short Track);

// Instrument names. With nil the built-in General MIDI names apply again (always True);
// otherwise the program-names file is loaded (False and a message when it does not exist).
SEQLIB_PLAYBACK_API BOOL MIDI_SETPGMNAMES(const char* FileName);
// The name of a program (or, on a drum channel, of a key); Channel 255 = no channel. The text
// lives in a buffer of SEQLIB's that the next call overwrites; empty when there is no name.
SEQLIB_PLAYBACK_API const char* MIDI_GETPGMNAME(BYTE Program, BYTE Key, BYTE Channel, BOOL KitName);
SEQLIB_PLAYBACK_API BOOL MIDI_ISDRUMCHANNEL(BYTE Channel);
