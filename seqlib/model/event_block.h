// Storage of event blocks.
//
// A track's Allocated grows and shrinks in steps of MIDI_BLOCKSTEP events, and that is what the
// song shows. Underneath, a block keeps a capacity of its own that grows geometrically, so that a
// track appended event by event costs amortised constant time instead of one copy per step.
// Trimming gives the spare memory back.
#pragma once

#include <seqlib/seqlib.h>

#include <cstdint>

namespace orv::seqlib::blocks {

// A block with room for `bytes`; nil when memory is short.
TMidiEvent* allocate(std::uint32_t bytes);
// Makes room for `bytes`, keeping the contents; returns the block, which may have moved,
// or nil when memory is short (the old block is then still valid).
TMidiEvent* reserve(TMidiEvent* block, std::uint32_t bytes);
// Gives back the memory past `bytes`; the block may move.
TMidiEvent* shrink(TMidiEvent* block, std::uint32_t bytes);
void release(TMidiEvent* block);

}  // namespace orv::seqlib::blocks
