// PDECK's own texts for the MCI errors an open can give.
#pragma once

#include <platform/mmsystem_mci.h>

#include <string>

namespace orv::pdeck::media {

// The string-table number of the text for `error`; 117 for a code without a text of its own.
UINT mci_error_text(MCIERROR error);
// What "%s" of that text names: the file's name and extension, or its extension alone (281).
std::string mci_error_subject(MCIERROR error, const std::string& file);

}  // namespace orv::pdeck::media
