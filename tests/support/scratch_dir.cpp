/*
 * Creates the folder on construction, throwing on failure, and deletes it without throwing.
 */
#include "support/scratch_dir.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace orv::testing {

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orvane-test-XXXXXX").string();
  // mkdtemp overwrites the X characters in place, so pattern then holds the real name.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace orv::testing
