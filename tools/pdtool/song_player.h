// pdtool's real-time song player: `song play` runs it, and other command files can add their
// own options to `song play` (the synthesis adds --synth and its settings) through an extension.
#pragma once

#include <seqlib/seqlib.h>

#include <string>
#include <vector>

#include "cli.h"

namespace pdtool {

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

// What another command file does for `song play` (its options are in song play's table).
// `prepare` runs after MIDI_INIT and before MIDI_PLAYBUFFER (a wavetable is loaded there); it may
// change the request, and returns an error text (empty = go on).
struct PlayExtension {
  std::string (*prepare)(const Args& args, TMidiSong& song, PlayRequest& request) = nullptr;
};

// Call from a static initialiser of the command file.
void register_play_extension(const PlayExtension& extension);
const std::vector<PlayExtension>& play_extensions();

}  // namespace pdtool
