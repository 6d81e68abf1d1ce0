// The platform's command-line options of every GUI program.
#include <platform/clock.h>
#include <platform/session.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "session/driver.h"
#include "user/gui.h"

namespace orv::session {

namespace {

// The last part of the path, as messages show it: "/usr/bin/app" gives "app".
std::string program_name(const char* argv0) {
  std::string_view name = argv0 != nullptr ? argv0 : "program";
  if (auto slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  return std::string(name);
}

// The file's bytes, or nothing with errno saying why.
std::optional<std::string> read_file(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return std::nullopt;
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  const bool failed = std::ferror(f) != 0;
  // fclose may change errno, so the read's error is saved first and put back for the caller's
  // message.
  const int error = errno;
  std::fclose(f);
  if (failed) {
    errno = error;
    return std::nullopt;
  }
  return text;
}

}  // namespace

// Gives no value when the program should carry on, otherwise the exit code to end with: 2 for
// --script without a file, kScriptFailed for a script that cannot be read or parsed. When it gives
// no value, argc and argv hold only the arguments not taken here.
std::optional<int> take_session_options(int& argc, char** argv) {
  bool headless = false;
  bool manual_clock = false;
  std::optional<std::string> script_file;
  // Arguments are compacted in place. kept starts after the program name and never passes i, so no
  // unread argument is overwritten.
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    // From "--" on, everything is kept unread, the "--" included, so the program's own parser
    // still sees it.
    if (a == "--") {
      while (i < argc) argv[kept++] = argv[i++];
      break;
    }
    if (a == "--headless") {
      headless = true;
    } else if (a == "--manual-clock") {
      manual_clock = true;
    } else if (a == "--script") {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s: --script needs a file\n", program_name(argv[0]).c_str());
        return 2;
      }
      script_file = argv[++i];
    } else if (a.starts_with("--script=")) {
      script_file = std::string(a.substr(9));
    } else {
      argv[kept++] = argv[i];
    }
  }
  // Keeps argv null-terminated at its new length, as main's argv is.
  argc = kept;
  argv[argc] = nullptr;
  // The command line wins over the environment, and an empty variable counts as unset. The value
  // is copied into script_file before the variable is removed.
  if (const char* from_env = std::getenv("ORVANE_SCRIPT"); !script_file && from_env != nullptr && *from_env != '\0') {
    script_file = from_env;
  }
  // A program this one starts does not run the script again.
  unsetenv("ORVANE_SCRIPT");

  if (headless) user::gui::use_headless_display();
  // With a script, the clock must not advance by itself when idle, or time would pass that no wait
  // asked for.
  if (manual_clock) clock::use_manual(script_file ? clock::AutoAdvance::never : clock::AutoAdvance::when_idle);
  if (!script_file) return std::nullopt;

  const std::optional<std::string> text = read_file(*script_file);
  if (!text) {
    std::fprintf(stderr, "script %s: cannot read it: %s\n", script_file->c_str(), std::strerror(errno));
    return kScriptFailed;
  }
  auto script = parse_script(*text, *script_file);
  if (!script) {
    std::fprintf(stderr, "%s\n", script.error().c_str());
    return kScriptFailed;
  }
  // Reached only with a fully parsed script, so a bad line stops the program before any command
  // has run.
  start_driver(std::move(*script));
  return std::nullopt;
}

const char* session_options_usage() {
  return "  --headless            compose the screen without a display\n"
         "  --manual-clock        run on the manual clock (with a script: time moves as its waits say)\n"
         "  --script FILE         drive the program from a session script (also ORVANE_SCRIPT=FILE)\n";
}

}  // namespace orv::session
