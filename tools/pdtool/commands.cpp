// The one list of pdtool's commands, in the order help, the man page and completion show them.
#include "commands.h"

namespace pdtool {

std::span<const Command* const> command_list() {
  static const Command* const list[] = {
      &commands::devices,      &commands::flic_info,    &commands::flic_frames, &commands::picture_info,
      &commands::picture_convert, &commands::picture_show, &commands::picture_shot, &commands::song_info, &commands::song_dump,   &commands::song_convert,
      &commands::song_play,    &commands::song_record,  &commands::song_render,  &commands::song_names,  &commands::wave_info,
      &commands::wave_play,    &commands::wave_record,  &commands::wtb_info,    &commands::wtb_build,
  };
  return list;
}

}  // namespace pdtool
