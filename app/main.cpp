// pdeck: the player. The platform's own options (--headless, --manual-clock, --script) are taken
// off the command line by the platform before the program reads it.
#include "app/media_window.h"
#include "resources/pdeck/resources.h"

#include <cstdio>

int main() {
  const HINSTANCE instance = orv::pdeck::resources::register_resources();
  if (instance == nullptr) {
    std::fputs("pdeck: cannot register its resources\n", stderr);
    return 1;
  }
  return orv::pdeck::run_pdeck(instance);
}
