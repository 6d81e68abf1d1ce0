// SEQLIB: the song model shared with its callers, the song readers and the song writer.
//
// Conventions of the exports: C linkage, upper-case names with the MIDI_ prefix, and (as in every
// library of the suite) snake_case parameter names. No exception leaves an export: each returns
// its documented result, and a failure its failure result.
//
// A song lives in a caller-allocated TMidiSong. SEQLIB fills it (MIDI_EXPANDFILE) or a host builds
// it (MIDI_ADDEVENT, MIDI_INSERTEVENT); SEQLIB owns everything the record points to, and the
// caller releases that with MIDI_DELETEFILE before it frees the record itself.
//
// The three records are packed, and their pointers are native: on a 64-bit build an event is 13
// bytes (4 time, 1 kind, 8 data), a track 150 and a song 2330. Byte offsets into an event block
// and the Used/Allocated counts are in units of sizeof(TMidiEvent); blocks grow and shrink in
// steps of MIDI_BLOCKSTEP events.
//
// Data blocks, allocated and freed by SEQLIB: a text holds its characters and a NUL; an SMPTE
// offset its 5 bytes; a system-exclusive block a 16-bit little-endian length L followed by the L
// bytes of the complete message, starting with its 0xF0 status byte (and normally ending with
// 0xF7), whether it was read from a file, recorded or built by a host. A host block that lacks the
// leading 0xF0 is taken as the bytes that follow it.
#pragma once

#include <platform/types.h>

#define SEQLIB_API extern "C" __attribute__((visibility("default")))

#pragma pack(push, 1)

struct TMidiEvent {
  DWORD Time;  // absolute ticks, compared as a signed value; MIDI_ENDTIME marks the end marker
  BYTE Kind;   // channel messages carry only the status nibble; the channel comes from the track
  union {
    BYTE Data[4];  // Data1..Data4
    void* Block;   // the owned data block of kinds 0x01, 0x04..0x07, 0x54 and 0xF0
  };
};

struct TMidiTrack {
  char Name[129];     // up to 128 characters, NUL-terminated
  BYTE Channel;       // 0..15, or 0xFF while not yet assigned
  BYTE Program;       // program selected before the first note when no program change comes first
  DWORD Used;         // bytes of the event block in use, a multiple of sizeof(TMidiEvent)
  DWORD Allocated;    // bytes allocated for the event block
  BYTE Mute;          // nonzero: notes and channel messages are not played
  WORD Volume;        // percentage applied to note-on velocities; 100 = unchanged
  TMidiEvent* Events; // the event block, contiguous; nil after it was released
};

struct TMidiSong {
  char Title[130];
  char Notice[130];         // copyright notice (the composer for CMF songs)
  char WavetableName[13];   // wavetable file the song wants; empty = the default one
  WORD Division;            // ticks per quarter note
  WORD Tempo;               // initial tempo in quarter notes per minute
  WORD TimeSigA;            // numerator * 256 + denominator power
  WORD TimeSigB;            // MIDI clocks per click * 256 + 32nd notes per quarter
  BYTE TrackCount;          // tracks in use, in slots 0 .. TrackCount - 1
  TMidiTrack* Tracks[256];  // nil = empty slot
};

#pragma pack(pop)

inline constexpr DWORD MIDI_ENDTIME = 0xFFFFFFFF;
inline constexpr DWORD MIDI_BLOCKSTEP = 500;  // events per growth or shrink step of a block
inline constexpr BYTE MIDI_NOCHANNEL = 0xFF;

// The format MIDI_EXPANDFILE recognised.
inline constexpr BYTE MIDI_KIND_SMF = 0;
inline constexpr BYTE MIDI_KIND_SND = 1;
inline constexpr BYTE MIDI_KIND_ROL = 2;
inline constexpr BYTE MIDI_KIND_CMF = 3;

// Status + Data1 << 8 + Data2 << 16 + Data3 << 24: the form midiOutShortMsg takes.
SEQLIB_API DWORD MIDI_MAKEEVENT(BYTE status, BYTE data1, BYTE data2, BYTE data3);

// Appends a copy of `event` to the track in slot `track`, creating the track when the slot is
// empty. False (nothing changed) when the track's channel and `channel` are both assigned and differ.
// Does not sort and ignores the end marker: for building a track in time order.
SEQLIB_API BOOL MIDI_ADDEVENT(TMidiSong* song, BYTE track, BYTE channel, const TMidiEvent* event);

// Inserts a copy of `event` in time order (a note on with a velocity goes after the events of its
// time, every other event before them). An empty slot gets a new track of the event and an end
// marker, and TrackCount grows by one.
SEQLIB_API void MIDI_INSERTEVENT(TMidiSong* song, BYTE track, BYTE channel, const TMidiEvent* event);

// Removes the event at byte `offset`; an offset at or past the end marker releases the whole block.
SEQLIB_API void MIDI_DELETEEVENT(TMidiSong* song, BYTE track, DWORD offset);

// Frees the data block of a pointer-carrying event; the pointer field is left as it was.
SEQLIB_API void MIDI_DELETEEVENTDATA(TMidiEvent* event);

// Releases every track of the song and sets TrackCount to 0; the record stays the caller's.
SEQLIB_API void MIDI_DELETEFILE(TMidiSong* song);

// Reads a song: size 0 = `source` is a NUL-terminated file name, otherwise `source` is a file image
// of `size` bytes. `kind` (when not nil) receives the format. With show_errors, failures are
// reported in message boxes. False: the song holds no tracks (or, when the file could not be opened or read,
// is untouched).
SEQLIB_API BOOL MIDI_EXPANDFILE(const void* source, DWORD size, TMidiSong* song, BYTE* kind, BOOL show_errors);

// Writes the song as a Standard MIDI File of format 1. True when the whole file was written.
SEQLIB_API BOOL MIDI_SAVEFILE(const char* file_name, TMidiSong* song, WORD unused);

// Playback, time and instrument names.
#include <seqlib/playback.h>

// ---- Recording
//
// MIDI_RECORD records what the MIDI input device given to MIDI_INIT delivers (or, with in_device
// MIDI_DEVICE_KEYBOARD, the computer keyboard played as a small piano) into rec_song, time-stamped
// with the tick clock (mode 3), while play_song (nil: none) plays as accompaniment. Channel
// messages go to track slot channel + 1 on their channel, every other kind to slot 1. MIDI_RESET
// ends the recording and puts rec_song into the shape MIDI_EXPANDFILE gives a song; MIDI_SAVEFILE
// then writes it. rec_song's division and tempo set the clock when there is no accompaniment;
// with one, the accompaniment's do, so rec_song should carry the same.

// Notifications to the window given to MIDI_RECORD, besides SM_BAR, SM_BEAT and SM_PROGRAM.
inline constexpr UINT SM_TRANSPOSE = 0x0400 + 55;   // lParam the new transposition (sign-extended)
inline constexpr UINT SM_KEYCHANNEL = 0x0400 + 56;  // wParam the thru channel the keypad chose
inline constexpr UINT SM_RECEND = 0x0400 + 57;      // lParam the recorded song: the recording stopped

// The filter table: one accept flag (nonzero) per row of kinds.
inline constexpr int MIDI_FILTERROWS = 20;
inline constexpr int MIDI_FILTER_NOTES = 0;  // note off and note on
inline constexpr int MIDI_FILTER_PROGRAM = 1;
inline constexpr int MIDI_FILTER_CHANNELPRESSURE = 2;
inline constexpr int MIDI_FILTER_KEYPRESSURE = 3;
inline constexpr int MIDI_FILTER_PITCHBEND = 4;
inline constexpr int MIDI_FILTER_CONTROL = 5;
inline constexpr int MIDI_FILTER_TEMPO = 6;
inline constexpr int MIDI_FILTER_LYRIC = 7;
inline constexpr int MIDI_FILTER_MARKER = 8;
inline constexpr int MIDI_FILTER_CUEPOINT = 9;
inline constexpr int MIDI_FILTER_CUEEVENT = 10;
inline constexpr int MIDI_FILTER_SYSEX = 11;
inline constexpr int MIDI_FILTER_SONGPOSITION = 12;
inline constexpr int MIDI_FILTER_SONGSELECT = 13;
inline constexpr int MIDI_FILTER_TUNEREQUEST = 14;
inline constexpr int MIDI_FILTER_CLOCK = 15;
inline constexpr int MIDI_FILTER_START = 16;
inline constexpr int MIDI_FILTER_CONTINUE = 17;
inline constexpr int MIDI_FILTER_STOP = 18;
inline constexpr int MIDI_FILTER_SENSING = 19;

// thru sends every recorded event to the MIDI output as it arrives; filter (nil: record
// everything) is copied; sysex_size > 0 is the input buffer for system-exclusive messages (a
// longer message is received in several and recorded whole). False when SEQLIB is not
// initialised or the accompaniment cannot start.
SEQLIB_API BOOL MIDI_RECORD(HWND wnd, TMidiSong* rec_song, TMidiSong* play_song, BOOL thru, const BYTE* filter,
                            WORD sysex_size);
// The channel thru sends on; 255 (the start) = the channel each message arrived on.
SEQLIB_API void MIDI_SETRECCHANNEL(BYTE channel);
// Semitones added to the key of recorded notes (kept within 0..127).
SEQLIB_API void MIDI_SETRECTRANSPOSE(short transpose);

// ---- Wavetable file and synthesis
//
// A wavetable file (.wtb, signature "Z&QWTB") holds one 8-bit unsigned mono sample per instrument:
// 0..127 the melodic programs, 128 + key the drum sounds of channel 9. MIDI_LOADWAVETABLE loads
// one into SEQLIB's sample collection; MIDI_PLAYBUFFER with a nonzero sample_rate then plays the
// song through the synthesis instead of the MIDI output.

#pragma pack(push, 1)

// One instrument. Name and Data are blocks of global memory (GlobalAlloc, locked); a sample that
// was not loaded has Length 0 and Data nil.
struct TWaveSample {
  DWORD SampleRate;  // Hz of the recording
  BYTE RootKey;      // the key at which the recording sounds at its own pitch
  WORD LoopStart;    // sample index where the loop begins; 0xFFFF = no loop
  WORD LoopEnd;      // last sample index of the loop; 0xFFFF = a note off does not cut the note
  WORD Length;       // sample bytes
  BYTE NameLength;
  char* Name;        // NUL-terminated
  BYTE* Data;        // Length bytes, 128 = silence
};

// The layout of a list of items that a caller hands to MIDI_LOADWAVETABLE (from_file False).
// Marker MIDI_COLLECTIONMARKER says the records, names and data are global-memory blocks SEQLIB
// may free when it owns them.
struct TCollectionList {
  WORD Marker;
  void** Items;  // Count item pointers
  WORD Count;
};

#pragma pack(pop)

inline constexpr WORD MIDI_NOLOOP = 0xFFFF;
inline constexpr WORD MIDI_COLLECTIONMARKER = 0xFFFF;
inline constexpr int MIDI_DRUMBASE = 128;  // instrument number of drum key 0

// from_file: `source` is the file name; with `song` only the instruments the song uses are read (the
// others are present with Length 0), and nothing is read when the same file already holds them.
// Otherwise `source` is a TCollectionList of TWaveSample records that replaces the current
// wavetable; the samples become SEQLIB's when `owns` is set and the marker says so.
// False when SEQLIB is not initialised, has no wave device, or the file could not be loaded.
SEQLIB_API BOOL MIDI_LOADWAVETABLE(const void* source, TMidiSong* song, BOOL from_file, BOOL owns, BOOL show_errors);

// Stops the synthesis if it runs and releases the wavetable (its samples too when owned).
SEQLIB_API void MIDI_DELETEWAVETABLE();

// Synthesis only: ends the song gently. No further events are played, and every sounding voice
// plays its sample to the end; the song ends when the last one falls silent.
SEQLIB_API void MIDI_INSTRUMENTSOFF();

// Synthesis only: retunes and reloops the voice `index` when it sounds.
SEQLIB_API void MIDI_SETINSTRUMENTDATA(BYTE index, DWORD sample_rate, BYTE root_key, WORD loop_start, WORD loop_end);

// Library exit procedure: stops whatever plays and lets the devices go. Returns 1.
SEQLIB_API int WEP(int exit_type);
