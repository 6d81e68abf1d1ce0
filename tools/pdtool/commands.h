// Every pdtool command, defined in its file under commands/ and listed in commands.cpp.
#pragma once

#include "cli.h"

namespace pdtool::commands {

extern const Command compress;
extern const Command devices;
extern const Command expand;
extern const Command film_decompile;
extern const Command film_frames;
extern const Command film_info;
extern const Command film_play;
extern const Command flic_info;
extern const Command flic_frames;
extern const Command help;
extern const Command mci_devices;
extern const Command mci_info;
extern const Command mci_play;
extern const Command picture_info;
extern const Command picture_convert;
extern const Command picture_show;
extern const Command picture_shot;
extern const Command song_info;
extern const Command song_dump;
extern const Command song_convert;
extern const Command song_play;
extern const Command song_record;
extern const Command song_render;
extern const Command song_names;
extern const Command wave_info;
extern const Command wave_play;
extern const Command wave_record;
extern const Command wtb_info;
extern const Command wtb_build;

// The wavetable synthesis settings, taken by song render and by song play with --synth.
extern const OptionTable synthesis_options;

}  // namespace pdtool::commands
