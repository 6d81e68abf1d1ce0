/*
 * Finds the string-table text for an MCI error by a linear search of a fixed table, and picks the
 * part of the file name to put into it. Both functions need the same error code, or subject and
 * text would not match.
 */
#include "app/media/mci_messages.h"

#include "app/media/engine.h"
#include "app/ui/messages.h"

#include <utility>

namespace orv::pdeck::media {

namespace {

// Codes may share a text, as the two 119 entries do; were a code listed twice, the first entry
// would win.
constexpr std::pair<MCIERROR, UINT> kTexts[] = {
    {MCIERR_HARDWARE, 117},
    {MCIERR_OUT_OF_MEMORY, 118},
    {MCIERR_DEVICE_OPEN, 119},
    {MCIERR_CANNOT_LOAD_DRIVER, 119},
    {MCIERR_FILE_NOT_FOUND, 120},
    {MCIERR_EXTENSION_NOT_FOUND, 121},
    {MCIERR_MUST_USE_SHAREABLE, 122},
    {MCIERR_INVALID_FILE, 123},
    {MCIERR_DEVICE_NOT_INSTALLED, 124},
    {MCIERR_WAVE_OUTPUTSINUSE, 125},
    {MCIERR_WAVE_INPUTSINUSE, 126},
    {MCIERR_WAVE_OUTPUTSUNSUITABLE, 127},
    {MCIERR_WAVE_INPUTSUNSUITABLE, 128},
    {MCIERR_SEQ_PORT_INUSE, 129},
    {MCIERR_SEQ_NOMIDIPRESENT, 130},
};

}  // namespace

UINT mci_error_text(MCIERROR error) {
  for (const auto& [code, text] : kTexts) {
    if (code == error) return text;
  }
  return 117;
}

std::string mci_error_subject(MCIERROR error, const std::string& file) {
  if (error == MCIERR_EXTENSION_NOT_FOUND) return extension_of(file);
  return ui::FileNameOf(file);
}

}  // namespace orv::pdeck::media
