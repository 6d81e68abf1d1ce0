// The artwork pack that pdeck_artwork drew during the build, compiled in as read-only data.
#include "resources/pdeck/resources.h"

#ifndef ORVANE_PDECK_ARTWORK_PACK
#error "ORVANE_PDECK_ARTWORK_PACK names the pack pdeck_artwork writes"
#endif

asm(".section .rodata\n"
    ".balign 16\n"
    ".hidden orv_pdeck_artwork_pack_begin\n"
    ".hidden orv_pdeck_artwork_pack_end\n"
    "orv_pdeck_artwork_pack_begin:\n"
    ".incbin \"" ORVANE_PDECK_ARTWORK_PACK "\"\n"
    "orv_pdeck_artwork_pack_end:\n"
    ".previous\n");

extern "C" const std::uint8_t orv_pdeck_artwork_pack_begin[];
extern "C" const std::uint8_t orv_pdeck_artwork_pack_end[];

namespace orv::pdeck::resources {

std::span<const std::uint8_t> artwork_pack() {
  return {orv_pdeck_artwork_pack_begin, orv_pdeck_artwork_pack_end};
}

}  // namespace orv::pdeck::resources
