// The one sound of sndPlaySound, seen from waveOutOpen: the device it holds is given back once
// the sound has ended.
#pragma once

namespace orv::mm {

// Closes the sound's device if the sound has ended. False while a sound still plays.
bool sound_player_release_if_finished();

}  // namespace orv::mm
