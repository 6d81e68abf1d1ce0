#include "cli.h"

#include <platform/user.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace pdtool {

namespace {

std::vector<Command>& table() {
  static std::vector<Command> commands;
  return commands;
}

bool contains(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

Registration::Registration(const Command& command) { table().push_back(command); }

std::span<const Command> commands() {
  auto& all = table();
  std::sort(all.begin(), all.end(), [](const Command& a, const Command& b) {
    return a.group != b.group ? a.group < b.group : a.name < b.name;
  });
  return all;
}

Args::Args(std::span<const std::string> raw, std::vector<std::string> valued,
           std::vector<std::string> switches) {
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const std::string& arg = raw[i];
    if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
      positional_.push_back(arg);
      continue;
    }
    std::string name = arg.substr(2);
    std::optional<std::string> inline_value;
    if (auto eq = name.find('='); eq != std::string::npos) {
      inline_value = name.substr(eq + 1);
      name.resize(eq);
    }
    if (contains(valued, name)) {
      if (inline_value) {
        values_.emplace_back(name, *inline_value);
      } else if (i + 1 < raw.size()) {
        values_.emplace_back(name, raw[++i]);
      } else if (error_.empty()) {
        error_ = "option --" + name + " needs a value";
      }
    } else if (contains(switches, name) && !inline_value) {
      switches_set_.push_back(name);
    } else if (error_.empty()) {
      error_ = "unknown option " + arg;
    }
  }
}

std::optional<std::string> Args::value(std::string_view name) const {
  // The last occurrence wins, as users expect when they repeat an option.
  for (auto it = values_.rbegin(); it != values_.rend(); ++it) {
    if (it->first == name) return it->second;
  }
  return std::nullopt;
}

bool Args::has(std::string_view name) const {
  return contains(switches_set_, name) || value(name).has_value();
}

long Args::number(std::string_view name, long fallback) {
  auto text = value(name);
  if (!text) return fallback;
  long result = 0;
  auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), result);
  if (ec != std::errc() || end != text->data() + text->size()) {
    if (error_.empty()) error_ = "option --" + std::string(name) + " needs a number, not '" + *text + "'";
    return fallback;
  }
  return result;
}

int fail(std::string_view message) {
  std::fprintf(stderr, "pdtool: %.*s\n", static_cast<int>(message.size()), message.data());
  return 1;
}

int usage_error(const Command& command, std::string_view message) {
  std::fprintf(stderr, "pdtool: %.*s\nusage: pdtool %.*s%s%.*s %.*s\n", static_cast<int>(message.size()),
               message.data(), static_cast<int>(command.group.size()), command.group.data(),
               command.name.empty() ? "" : " ", static_cast<int>(command.name.size()), command.name.data(),
               static_cast<int>(command.usage.size()), command.usage.data());
  return 2;
}

bool interactive() { return isatty(STDOUT_FILENO) == 1; }

int run_message_loop() {
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace pdtool
