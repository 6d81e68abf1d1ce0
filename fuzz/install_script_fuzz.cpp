// install.ini from untrusted disks: the script reader and the program items' marks on any text.
#include "install/group_items.h"
#include "install/script.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// Writes the input to a scratch file, since read_script takes a path, and aborts when a parsed
// list or a file entry's target exceeds its limit. Each program item then goes through
// transform_item with the script's own file entries and a callback that gives one fixed directory.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The process id keeps fuzzers running in parallel off each other's file; "wb" truncates it for
  // each input.
  static const std::string path = "/tmp/install_script_fuzz." + std::to_string(getpid()) + ".ini";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  const orv::install::InstallScript script = orv::install::read_script(path);
  for (const auto* list : {&script.messages, &script.help, &script.hints, &script.items, &script.paths}) {
    if (list->size() > orv::install::kMaxListValues) std::abort();
  }
  for (const auto& entry : script.files) {
    if (entry.target.size() > orv::install::kMaxValue) std::abort();
  }
  for (const std::string& item : script.items) {
    orv::install::transform_item(item, 'A', script.files, [](const orv::install::FileEntry&) { return std::string("C:\\X\\"); });
  }
  return 0;
}
