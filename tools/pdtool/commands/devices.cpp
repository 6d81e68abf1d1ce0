// pdtool devices: the MIDI and wave devices the host offers and which ones the suite would use.
#include <platform/device_listing.h>

#include <cstdio>

#include "cli.h"

namespace {

int run(std::span<const std::string> raw);

const pdtool::Command kDevices{"devices", "", "",
                               "list the MIDI and wave devices, the settings in force and what the mappers pick", &run};
const pdtool::Registration kRegistration(kDevices);

int run(std::span<const std::string> raw) {
  pdtool::Args args(raw, {}, {});
  if (!args.ok()) return pdtool::usage_error(kDevices, args.error());
  if (!args.positional().empty()) return pdtool::usage_error(kDevices, "takes no arguments");
  std::fputs(orv::mm::describe_devices().c_str(), stdout);
  return 0;
}

}  // namespace
