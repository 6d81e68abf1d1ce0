/*
 * Carries out a block of Program Manager commands on the group store and then brings the desktop
 * menu in line with it. The commands run in order, and each one is matched by name to its handler,
 * which saves its change to the store before the next command starts. Publishing waits until the
 * commands have run, so a group that gets ten items in one block is written to the menu once. The
 * current group outlives the block, so a later block can add to it without naming it again.
 */
#include "dde/program_manager.h"

#include <cstdlib>

#include "dde/desktop_menu.h"
#include "dde/progman_commands.h"

namespace orv::dde {
namespace {

// AddItem's arguments, in Program Manager's order.
enum AddItemArg { kCommand, kName, kIconPath, kIconIndex, kX, kY, kDirectory };

// Arguments may be left out: a missing one reads as empty, just like one given empty.
std::string arg(const DdeCommand& command, std::size_t index) {
  return index < command.args.size() ? command.args[index] : std::string();
}

// "C:\ORVANE\PDECK.EXE /x" -> "PDECK": an item without a name is called after its program.
std::string name_from_command(const std::string& command_line) {
  std::string program = command_line.substr(0, command_line.find(' '));
  const std::size_t folder = program.find_last_of("\\/:");
  if (folder != std::string::npos) program.erase(0, folder + 1);
  const std::size_t dot = program.rfind('.');
  // A dot in first place is no extension, so ".EXE" keeps its name instead of becoming empty.
  return dot == std::string::npos || dot == 0 ? program : program.substr(0, dot);
}

}  // namespace

bool ProgramManager::execute(std::string_view block) {
  const auto commands = parse_commands(block);
  bool ok = commands.has_value();
  if (ok) {
    for (const auto& command : *commands) {
      if (!(ok = run(command))) break;
    }
  }
  for (const auto& name : changed_) {
    // This runs after a failed command too, because groups saved before the failure must still
    // reach the menu. publish_group stands left of && so that it is called even when ok is already
    // false.
    if (const auto entry = store_.find(name)) ok = publish_group(entry->group) && ok;
  }
  changed_.clear();
  return ok;
}

bool ProgramManager::run(const DdeCommand& command) {
  const std::string first = arg(command, 0);
  if (same_name(command.name, "CreateGroup")) return create_group(first);
  if (same_name(command.name, "ShowGroup")) return show_group(first);
  if (same_name(command.name, "AddItem")) return add_item(command);
  if (same_name(command.name, "DeleteItem")) return delete_item(first);
  if (same_name(command.name, "DeleteGroup")) return delete_group(first);
  // An unknown command counts as a failure and so ends the block.
  return false;
}

bool ProgramManager::create_group(const std::string& name) {
  if (name.empty()) return false;
  if (const auto entry = store_.find(name)) {
    current_ = entry->group.name;  // an existing group is only made current, as Program Manager did
    return true;
  }
  if (!store_.save(ProgramGroup{name, {}})) return false;
  current_ = name;
  changed_.insert(name);
  return true;
}

bool ProgramManager::show_group(const std::string& name) {
  const auto entry = store_.find(name);
  if (!entry) return false;
  current_ = entry->group.name;
  return true;
}

bool ProgramManager::add_item(const DdeCommand& command) {
  auto entry = store_.find(current_);
  // An item needs a current group that is still in the store and a command line; the other
  // arguments may be missing.
  if (current_.empty() || !entry || arg(command, kCommand).empty()) return false;
  ProgramItem item;
  item.command = arg(command, kCommand);
  item.name = arg(command, kName).empty() ? name_from_command(item.command) : arg(command, kName);
  item.icon_path = arg(command, kIconPath);
  // atoi turns an empty or non-numeric index into 0.
  item.icon_index = std::atoi(arg(command, kIconIndex).c_str());
  item.directory = arg(command, kDirectory);
  auto& items = entry->group.items;
  // An item of the same name is replaced, so that installing twice gives one menu entry.
  std::erase_if(items, [&](const ProgramItem& old) { return same_name(old.name, item.name); });
  // A replaced item moves to the end of its group.
  items.push_back(std::move(item));
  if (!store_.save(entry->group)) return false;
  changed_.insert(entry->group.name);
  return true;
}

bool ProgramManager::delete_item(const std::string& name) {
  auto entry = store_.find(current_);
  if (current_.empty() || !entry) return false;
  if (std::erase_if(entry->group.items, [&](const ProgramItem& item) { return same_name(item.name, name); }) == 0) {
    return false;
  }
  if (!store_.save(entry->group)) return false;
  changed_.insert(entry->group.name);
  return true;
}

bool ProgramManager::delete_group(const std::string& name) {
  const auto entry = store_.find(name);
  if (!entry || !store_.remove(name)) return false;
  withdraw_group(entry->group.name);
  // The group may have been changed earlier in the same block, and nothing of it is left to
  // publish.
  std::erase_if(changed_, [&](const std::string& changed) { return same_name(changed, name); });
  // AddItem and DeleteItem then fail until another group is made current.
  if (same_name(current_, name)) current_.clear();
  return true;
}

}  // namespace orv::dde
