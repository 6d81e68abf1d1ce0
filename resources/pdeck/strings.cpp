// PDECK's string table: menu titles, device names, the MCI and file messages, the dialogs' texts.
#include "resources/pdeck/resources.h"

namespace orv::pdeck::resources {

namespace {

// Each row pairs an id with its text; the ids are unique and ascend, with gaps between the groups.
// The placeholders bind whoever formats a text: 179 takes an int and then a string, 32541 two
// longs, and 32576 the drive before the file name, so changing their kind or order means changing
// the caller as well. A short heading may stand before its message (32530 and 32531) or after it
// (157 and 158), so its id can't be derived from the message's. The device names 148 to 152 recur
// 13 higher, as 161 to 165, with a marked prefix: CD Player is 148 and 161.
const orv::resources::StringEntry kStrings[] = {
    // Titles of the submenus of the system menu and the popup menu.
    {100, "&File"},
    {101, "&Playback"},
    {102, "&Help"},
    {103, "&Device"},
    {104, "&Settings"},
    // MCI errors.
    {116, "MCI Error"},
    {117, "An error occured initializing the MCI device. Please check Drivers in the Control Panel."},
    {118, "Insufficient memory for opening this MCI device. Please close other applications and try again."},
    {119, "Unable to load MCI driver."},
    {120, "An error occured reading file %s."},
    {121, "There is no MCI device linked to file extension %s. Please check Drivers in the Control Panel."},
    {122, "The MCI device is allready used by another application. Please close this program and try again."},
    {123, "The file %s has an unknown file format."},
    {124, "No driver installed for this MCI device."},
    {125, "The Wave output port is used by another application. Please close this program and try again."},
    {126, "The Wave input port is used by another application. Please close this program and try again."},
    {127, "Format of the Wave file is not supported by the selected sound card."},
    {128, "Format of the Wave file is not supported by the selected sound card."},
    {129, "The Midi device is used by another application. Please close this program and try again."},
    {130, "No driver for Midi I/O installed!  Please install the driver for your Midi device and try again."},
    // Programs.
    {144, "Unknown File Format"},
    {145, "File %s is not a valid Orvane Program file."},
    {146, "Load Program"},
    {147, "Save Program"},
    // Device menu texts and the Edit Program dialog's device labels.
    {148, "CD Player"},
    {149, "Video Player"},
    {150, "Dat Recorder"},
    {151, "Video Recorder"},
    {152, "Videodisc Player"},
    {153, "Load Media File"},
    {154, "File&type:"},
    {155, "&Devicetype:"},
    {156, "&List of files:"},
    {157, "Wavetable file for Wavetable Synthesis not found. Please check the Wavetable path."},
    {158, "Wavetable Not Found"},
    {161, "@BMCI_CD@T CD Player"},
    {162, "@BMCI_OVL@T Video Player"},
    {163, "@BMCI_DAT@T Dat Recorder"},
    {164, "@BMCI_VIDEO@T Video Recorder"},
    {165, "@BMCI_VDISC@T Videodisc Player"},
    {176, "&Tracks:"},
    {177, "Invalid path to Wavetable file!"},
    {178, "Invalid path"},
    {179, "Track %i: %s"},
    // Drive kinds of the drive lists.
    {32520, " Harddisk"},
    {32521, " Floppy"},
    {32522, " Net drive"},
    // The file dialog.
    {32528, "File Not Found"},
    {32529, "File %s not found. Please specify correct filename and drive."},
    // Overwrite question and file errors.
    {32530, "File Exists."},
    {32531, "File %s exists. Do you want to overwrite?"},
    {32532, "In/ Out Error"},
    {32533, "File %s could not be found."},
    {32534, "Invalid Path for file %s."},
    {32535, "Too many open files. Check the entry FILES= in your CONFIG.SYS file."},
    {32536, "File %s is used by another application or the disk is write protected."},
    {32537, "An error occured writing file %s."},
    {32538, "An error occured reading file %s."},
    {32539, "An unknown I/ O  error occured accessing file %s."},
    {32540, "Unable to open file %s."},
    // Number fields.
    {32541, "Numer must be between %li and %li!"},
    {32542, "Out Of Range"},
    // File type names of the file dialog.
    {32544, " all files "},
    {32545, " Orvane- Sound files "},
    {32546, " Orvane- Bank files "},
    {32547, " Initialization files "},
    {32548, " Orvane Track files "},
    {32549, " WAV- files "},
    {32550, " VOC- files "},
    {32551, " Executeable files "},
    {32552, " Orvane- Film files "},
    {32553, " Autodesk- Film files "},
    {32554, " Picture files "},
    {32555, " Midi- files "},
    {32556, " Orvane- Wavetable files "},
    {32557, " Rol- files"},
    {32558, " CMF- files "},
    {32559, " Video for Windows files "},
    {32576, "Insufficient space on drive %s: for writing file %s!"},
    {32577, "Drive Full"},
    {32608, " Orvane program files  "},
    {32609, " Text files  "},
    {32615, " Orvane instrument files "},
    {32616, "This file name is too long to append an index! Please shorten file name."},
    {32617, "File Name Too Long"},
    {32618, "No file with name %s and index could be found! Please check the file name."},
    {32619, "File Not Found"},
    {32620, "Do you want to delete the file %s?"},
    {32621, "Delete File"},
    {32622, "An error occured deleting file %s!"},
    {32623, "File Not Erased"},
    // The start-up resource check.
    {32624, "Not enough free system resources for opening this window. Please close other windows and try again."},
    {32625, "Out Of System Resources"},
    {32626, " Targa picture files "},
    {32627, " Kodak Photo- CD files "},
    {32628, " Tagged Image file format "},
};

}  // namespace

// The span takes its length from the array, so a new row is registered without a count to adjust
// anywhere. The array has static storage, so the span and its text pointers stay valid for the
// whole run, and callers neither copy nor free them. Some texts occur under two ids, such as 127
// and 128 or 32528 and 32619; each id is looked up by itself, so a change of wording has to be
// made in both rows. The spaces around drive kinds and file type names belong to the texts.
std::span<const orv::resources::StringEntry> strings() { return kStrings; }

}  // namespace orv::pdeck::resources
