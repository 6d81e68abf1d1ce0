// The About box's film that the build compiled, as read-only data.
#include "resources/pdeck/resources.h"

#ifndef ORVANE_PDECK_ABOUT_FILM
#error "ORVANE_PDECK_ABOUT_FILM names the film flmc writes for the About box"
#endif

// The labels bracket the film's bytes, which .incbin copies in during assembly; .previous then
// restores the section that was current before.
asm(".section .rodata\n"
    ".balign 16\n"
    ".hidden orv_pdeck_about_film_begin\n"
    ".hidden orv_pdeck_about_film_end\n"
    "orv_pdeck_about_film_begin:\n"
    ".incbin \"" ORVANE_PDECK_ABOUT_FILM "\"\n"
    "orv_pdeck_about_film_end:\n"
    ".previous\n");

// C linkage keeps these names equal to the assembler's labels.
extern "C" const std::uint8_t orv_pdeck_about_film_begin[];
extern "C" const std::uint8_t orv_pdeck_about_film_end[];

namespace orv::pdeck::resources {

// The distance between the labels gives the length.
std::span<const std::uint8_t> about_film() { return {orv_pdeck_about_film_begin, orv_pdeck_about_film_end}; }

}  // namespace orv::pdeck::resources
