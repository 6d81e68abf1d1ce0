// The tools' functions (<seqlib/song_tools.h>), behind the same barrier as the exports.
#include <seqlib/song_tools.h>

#include "engine/engine.h"
#include "engine/tempo_map.h"
#include "exports/library.h"

using orv::seqlib::exports::guarded;

namespace orv::seqlib {

std::uint64_t tempo_map_ms(const TMidiSong* song, std::uint32_t ticks) {
  return guarded<std::uint64_t>(0, {}, [&] { return engine::ticks_to_ms(song, ticks); });
}

std::uint64_t song_length_ms(const TMidiSong* song) {
  return guarded<std::uint64_t>(0, {}, [&] { return engine::song_length_ms(song); });
}

void set_render_limit_ms(std::uint64_t ms) { engine::set_render_limit_ms(ms); }

}  // namespace orv::seqlib
