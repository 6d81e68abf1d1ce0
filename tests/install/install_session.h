// Runs the installer on a disk folder in a session of its own: a temporary home, desktop and
// Windows directory, a script of commands, and what the run left behind.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/pdtool_runner.h"
#include "support/temp_dir.h"

namespace orv::testing {

inline bool has_line_with(const std::string& text, const std::string& part) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.find(part) != std::string::npos) return true;
  }
  return false;
}

inline std::string whole_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The environment a session runs in, all inside `dir`.
inline std::string session_env(const TempDir& dir) {
  return "HOME='" + dir.at("home") + "' XDG_DATA_HOME='" + dir.at("home/data") + "' XDG_CONFIG_HOME='" +
         dir.at("home/config") + "' ORVANE_WINDOWS_DIR='" + dir.at("win") + "' ";
}

// Runs INSTALL on `disk` with `script` (written to dir/script.txt); the extra environment first.
inline ToolRun run_install(const TempDir& dir, const std::string& disk, const std::string& script,
                           const std::string& extra_env = "") {
  dir.make_dir("home");
  dir.make_dir("win");
  dir.write("script.txt", script);
  return run_command("cd '" + dir.path() + "' && " + session_env(dir) + extra_env + " timeout 120 '" ORVANE_INSTALL
                     "' --headless --manual-clock --script script.txt '" + disk + "' 2>&1");
}

}  // namespace orv::testing
