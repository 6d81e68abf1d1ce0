// pdeck: the player. The platform's session options (--headless, --manual-clock, --script) come
// off the command line first; what is left is the program's own.
#include "app/media_window.h"
#include "resources/pdeck/resources.h"

#include <platform/session.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (const auto status = orv::session::take_session_options(argc, argv)) return *status;
  const HINSTANCE instance = orv::pdeck::resources::register_resources();
  if (instance == nullptr) {
    std::fputs("pdeck: cannot register its resources\n", stderr);
    return 1;
  }
  return orv::pdeck::run_pdeck(instance);
}
