// pdeck: the player. The platform's session options (--headless, --manual-clock, --script) come
// off the command line first; what is left is the program's own: one medium, program or device.
#include "app/media_window.h"
#include "resources/pdeck/resources.h"

#include <platform/dos_path.h>
#include <platform/session.h>

#include "sequencer_driver.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// A device name after "/" stays as it is; a host path (also one that starts with "/") becomes
// its DOS form, as a file from the file manager would.
std::string program_argument(const char* arg) {
  const std::string text = arg;
  std::error_code error;
  const bool host_file = std::filesystem::exists(text, error);
  if (!host_file && text.front() == '/' && text.find('/', 1) == std::string::npos) return text;
  const std::string dos = orv::dos::to_dos_path(text);
  return dos.empty() ? text : dos;
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto status = orv::session::take_session_options(argc, argv)) return *status;
  const HINSTANCE instance = orv::pdeck::resources::register_resources();
  if (instance == nullptr) {
    std::fputs("pdeck: cannot register its resources\n", stderr);
    return 1;
  }
  orv::seqlib_mci::install_sequencer();
  const std::string argument = argc > 1 && argv[1][0] != '\0' ? program_argument(argv[1]) : std::string();
  return orv::pdeck::run_pdeck(instance, SW_SHOWNORMAL, argument);
}
