// pdtool devices: the MIDI and wave devices the host offers and which ones the suite would use.
#include <platform/device_listing.h>

#include <cstdio>

#include "commands.h"

namespace {

int run(pdtool::Args& args) {
  if (!args.positional().empty()) return pdtool::usage_error(args, "takes no arguments");
  std::fputs(orv::mm::describe_devices().c_str(), stdout);
  return pdtool::kExitSuccess;
}

}  // namespace

const pdtool::Command pdtool::commands::devices{
    "devices", "", "", "list the MIDI and wave devices, the settings in force and what the mappers pick", {}, &run};
