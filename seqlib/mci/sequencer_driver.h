// The MCI "sequencer" device: MIDI songs played through SEQLIB's exports, as any client of them
// plays them. The platform cannot stand on SEQLIB, so a program that links SEQLIB installs this
// driver into the media-control service at start-up.
#pragma once

#include <platform/mci_driver.h>

namespace orv::seqlib_mci {

orv::mci::Driver sequencer_driver();
// install_driver(sequencer_driver()).
void install_sequencer();

}  // namespace orv::seqlib_mci
