// install: sets the suite up from its disks under the control of install.ini on the first disk.
// The platform's session options come off the command line first; an argument left names the
// first disk's folder (by default the folder install was started from).
#include "install/installer.h"
#include "resources/install/resources.h"

#include <platform/kernel.h>
#include <platform/session.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (const auto status = orv::session::take_session_options(argc, argv)) return *status;
  if (argc > 2) {
    std::fputs("usage: install [FIRST-DISK-FOLDER]\n", stderr);
    std::fputs(orv::session::session_options_usage(), stderr);
    return 2;
  }
  const HINSTANCE instance = orv::install::resources::register_resources();
  if (instance == nullptr) {
    std::fputs("install: cannot register its resources\n", stderr);
    return 1;
  }
  std::string disk;
  if (argc == 2) {
    disk = argv[1];
  } else {
    char path[256] = {};
    GetModuleFileName(nullptr, path, sizeof path);
    disk = path;
    disk = disk.substr(0, disk.find_last_of('\\') + 1);
  }
  return orv::install::run_install(instance, disk);
}
