// The Program Manager stand-in's commands, carried out on the group store and the desktop menu.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "dde/group_file.h"
#include "dde/progman_commands.h"

namespace orv::dde {

class ProgramManager {
 public:
  // Carries out a command block in order, stopping at the first command that fails; true when
  // all of them worked. The groups changed are then written to the desktop menu.
  bool execute(std::string_view block);

 private:
  bool run(const DdeCommand& command);
  bool create_group(const std::string& name);
  bool show_group(const std::string& name);
  bool add_item(const DdeCommand& command);
  bool delete_item(const std::string& name);
  bool delete_group(const std::string& name);

  GroupStore store_;
  std::string current_;  // the group that AddItem and DeleteItem work on
  std::set<std::string> changed_;
};

}  // namespace orv::dde
