// The texts of the MCI error codes, as mciGetErrorString gives them.
#pragma once

#include <platform/mmsystem_mci.h>

namespace orv::mci {

// Null for a code that is no MCI error.
const char* error_text(MCIERROR error);

}  // namespace orv::mci
