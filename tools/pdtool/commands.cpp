// The one list of pdtool's commands, in the order help, the man page and completion show them.
#include "commands.h"

namespace pdtool {

// The array holds only addresses, so it does not depend on the order in which other files build
// their commands. Their fields do: `options` is a vector that may be filled at start-up, so do not
// read them from another static initializer. `static` keeps the array alive behind the returned
// span.
std::span<const Command* const> command_list() {
  static const Command* const list[] = {
      &commands::compress,
      &commands::devices,
      &commands::expand,
      &commands::film_decompile,
      &commands::film_frames,
      &commands::film_info,
      &commands::film_play,
      &commands::flic_frames,
      &commands::flic_info,
      &commands::help,
      &commands::mci_devices,
      &commands::mci_info,
      &commands::mci_play,
      &commands::picture_convert,
      &commands::picture_info,
      &commands::picture_shot,
      &commands::picture_show,
      &commands::song_convert,
      &commands::song_dump,
      &commands::song_info,
      &commands::song_names,
      &commands::song_play,
      &commands::song_record,
      &commands::song_render,
      &commands::wave_info,
      &commands::wave_play,
      &commands::wave_record,
      &commands::wtb_build,
      &commands::wtb_info,
  };
  return list;
}

}  // namespace pdtool
