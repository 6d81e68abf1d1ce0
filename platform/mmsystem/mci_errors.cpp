/*
 * Turns an MCI error code into an English sentence by searching a constant table from the top. A
 * code without a row gives null, so a caller must test the result before using it as a string. The
 * texts are literals: the pointer stays valid for the whole run and is not to be freed. Nothing
 * here changes at run time, so calls need no lock and no order.
 */
#include "mmsystem/mci_errors.h"

namespace orv::mci {
namespace {

struct Text {
  MCIERROR code;
  // Must point to storage that lasts as long as the program, because error_text hands out this
  // pointer itself and not a copy.
  const char* text;
};

// The loop takes its bounds from the array, so a new code needs only a new row. Keep one row per
// code: of two, the lower would never be reached.
constexpr Text kTexts[] = {
    {MCIERR_INVALID_DEVICE_ID, "The device id is not that of an open MCI device."},
    {MCIERR_UNRECOGNIZED_COMMAND, "The MCI device does not know this command."},
    {MCIERR_HARDWARE, "The device reports a fault. Check that it works and is connected, then try again."},
    {MCIERR_INVALID_DEVICE_NAME, "There is no MCI device of that name."},
    {MCIERR_OUT_OF_MEMORY, "There is not enough memory for this command."},
    {MCIERR_DEVICE_OPEN, "The device is already open under this name."},
    {MCIERR_CANNOT_LOAD_DRIVER, "The driver of this MCI device cannot be loaded."},
    {MCIERR_PARAM_OVERFLOW, "The buffer for the answer is too small."},
    {MCIERR_DRIVER_INTERNAL, "The driver of the device failed."},
    {MCIERR_MISSING_PARAMETER, "The command needs a parameter that was not given."},
    {MCIERR_UNSUPPORTED_FUNCTION, "The MCI device cannot do what the command asks."},
    {MCIERR_FILE_NOT_FOUND, "The file cannot be found."},
    {MCIERR_DEVICE_NOT_READY, "The device is not ready: there is no medium in it."},
    {MCIERR_INTERNAL, "The media control service failed."},
    {MCIERR_EXTENSION_NOT_FOUND, "No MCI device plays files with this extension."},
    {MCIERR_OUTOFRANGE, "The position or track is outside the medium."},
    {MCIERR_FLAGS_NOT_COMPATIBLE, "The command's flags cannot be used together."},
    {MCIERR_MUST_USE_SHAREABLE, "The device is in use. Open it as shareable to use it too."},
    {MCIERR_BAD_TIME_FORMAT, "The device does not count time in this format."},
    {MCIERR_INVALID_FILE, "The file is damaged or not in a format the device plays."},
    {MCIERR_NULL_PARAMETER_BLOCK, "The command was sent without its parameter block."},
    {MCIERR_NONAPPLICABLE_FUNCTION, "The command does not apply to this device."},
    {MCIERR_FILENAME_REQUIRED, "The device plays files: give the file to open."},
    {MCIERR_DEVICE_NOT_INSTALLED, "No driver is installed for this MCI device."},
    {MCIERR_WAVE_OUTPUTSINUSE, "The wave output is in use. Wait until it is free and try again."},
    {MCIERR_WAVE_INPUTSINUSE, "The wave input is in use. Wait until it is free and try again."},
    {MCIERR_WAVE_OUTPUTSUNSUITABLE, "The wave output cannot play this format."},
    {MCIERR_WAVE_INPUTSUNSUITABLE, "The wave input cannot record this format."},
    {MCIERR_SEQ_PORT_INUSE, "The MIDI output is in use. Wait until it is free and try again."},
    {MCIERR_SEQ_NOMIDIPRESENT, "There is no MIDI output to play to."},
    {MCIERR_FILE_READ, "The file cannot be read."},
};

}  // namespace

const char* error_text(MCIERROR error) {
  for (const auto& t : kTexts) {
    // Compares the whole value, so a code with further bits set in its upper half matches no row.
    if (t.code == error) return t.text;
  }
  // The success code has no row either and ends here, as null and not as an empty text.
  return nullptr;
}

}  // namespace orv::mci
