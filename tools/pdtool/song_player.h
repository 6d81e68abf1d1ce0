// What `song play` and `song render` share: the wavetable synthesis settings (the player's
// defaults when none are given, options in commands::synthesis_options), how a song finds its
// wavetable, and the start of the synthesis for `song play --synth`.
#pragma once

#include <seqlib/seqlib.h>

#include <optional>
#include <string>

#include "cli.h"

namespace pdtool {

struct SynthSettings {
  DWORD rate = 11025;
  BYTE bits = 8;
  BYTE voices = 8;
  WORD buffer = 4096;
};

// The settings given in `args`; an error text when one is out of range.
std::string read_synth_settings(Args& args, SynthSettings& settings);

// --wavetable, else the song's wavetable (or GENMIDI.WTB) in the song's folder, then beside
// pdtool. Nothing, once the failure is printed, when there is none.
std::optional<std::string> wavetable_for(const Args& args, const TMidiSong& song, const std::string& song_file);

// MIDI_PLAYBUFFER's arguments beside the window, song and position. Sample rate 0 plays to the
// MIDI output; the player's own start uses a system-exclusive buffer of 8192 bytes.
struct PlayRequest {
  DWORD sample_rate = 0;
  BYTE bits = 0;
  bool stereo = false;
  BYTE voices = 0;
  WORD buffer_size = 0;
  WORD sysex_size = 8192;
};

// `song play --synth`, after MIDI_INIT: loads the song's wavetable and puts the settings into the
// request; without --synth the settings are refused. The exit code once a failure is printed.
std::optional<int> prepare_synth_play(Args& args, TMidiSong& song, const std::string& song_file, PlayRequest& request);

}  // namespace pdtool
