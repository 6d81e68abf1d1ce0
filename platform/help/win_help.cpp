// WinHelp: which file and page a call asks for, the viewer's messages when it cannot be shown,
// and the windows that called it.
#include <platform/help.h>
#include <platform/user.h>

#include <algorithm>
#include <string>

#include "help_files.h"
#include "viewer.h"

namespace orv::help {

namespace {

void show_message(HWND owner, const std::string& text) {
  MessageBox(owner, text.c_str(), kMessageCaption, MB_OK | MB_ICONEXCLAMATION);
}

// The viewer showing `name`: the open one when it shows that file already, else the file read
// anew. Failures are told in the viewer's message box and give null.
Viewer* viewer_for(HWND caller, const std::string& name) {
  Viewer* v = live_viewer();
  // Names that differ only in case count as the same file; another path to it does not, and is
  // read anew.
  const std::string key = upper_ascii(name);
  if (v != nullptr && v->file_key == key) return v;
  // A message belongs to the open viewer if there is one, otherwise to the calling window.
  HWND owner = v != nullptr ? v->window : caller;
  auto loaded = load_help_file(name);
  if (!loaded) {
    switch (loaded.error()) {
      case LoadFailure::not_found:
        show_message(owner, "Cannot find the Help file " + name + ".");
        break;
      case LoadFailure::too_large:
        // The figure repeats kLargestHelpFile, 16 << 20 bytes, and has to change with it.
        show_message(owner, name + " is not a Help file: it is larger than 16 MB.");
        break;
      case LoadFailure::unreadable:
        show_message(owner, "Cannot read the Help file " + name + ".");
        break;
    }
    return nullptr;
  }
  // The open viewer is not touched until the new file has parsed, so a failed call leaves its
  // document and page as they were.
  auto parsed = parse_help(loaded->bytes);
  if (!parsed) {
    show_message(owner, name + " is not a Help file (" + parsed.error().describe() + ").");
    return nullptr;
  }
  if (v == nullptr) return open_viewer(std::move(*parsed), key);
  replace_document(*v, std::move(*parsed), key);
  return v;
}

void remember_caller(Viewer& v, HWND caller) {
  // A call without a live window is not recorded, so the watch timer has nothing of it to wait
  // for.
  if (caller == nullptr || !IsWindow(caller)) return;
  if (std::find(v.callers.begin(), v.callers.end(), caller) == v.callers.end()) v.callers.push_back(caller);
}

}  // namespace

}  // namespace orv::help

BOOL WinHelp(HWND caller, LPCSTR help_file, UINT command, std::uintptr_t data) {
  using namespace orv::help;
  // Handled before the name is looked at, since quitting needs no file and must not open a viewer.
  if (command == HELP_QUIT) {
    Viewer* v = live_viewer();
    if (v == nullptr) return TRUE;
    std::erase(v->callers, caller);
    std::erase_if(v->callers, [](HWND c) { return !IsWindow(c); });
    // Other live callers keep the viewer open. If none is recorded, it closes whoever asks.
    if (v->callers.empty()) DestroyWindow(v->window);
    return TRUE;
  }
  std::string name;
  if (command == HELP_HELPONHELP) {
    name = kHelpOnHelpFile;
  } else if (help_file != nullptr && help_file[0] != '\0') {
    name = help_file;
  } else {
    return FALSE;
  }
  // Unknown commands are refused here, before a file is read or a window created.
  switch (command) {
    case HELP_CONTEXT:
    case HELP_INDEX:
    case HELP_HELPONHELP:
    case HELP_SETINDEX:
    case HELP_KEY:
      break;
    default:
      return FALSE;
  }
  // For this command data is a pointer to the words, read further down as a string.
  if (command == HELP_KEY && data == 0) return FALSE;
  Viewer* v = viewer_for(caller, name);
  if (v == nullptr) return FALSE;
  remember_caller(*v, caller);
  const auto context = static_cast<std::uint32_t>(data);
  switch (command) {
    case HELP_SETINDEX:
      v->contents_override = context;
      // Only a viewer that has shown nothing yet gets a page. There is no bring_up on this path,
      // so a window just created stays hidden until a later call shows it.
      if (v->shown.title.empty()) show_page(*v, contents_page(*v), false);
      return TRUE;
    case HELP_CONTEXT:
      // A missing topic still counts as handled. A fresh viewer gets its contents page, an open
      // one keeps its page, and the window comes up before the message box that it owns.
      if (v->document.find(context) == nullptr) {
        if (v->shown.title.empty()) show_page(*v, contents_page(*v), false);
        bring_up(*v);
        show_message(v->window, "Help topic " + std::to_string(context) + " does not exist.");
        return TRUE;
      }
      show_page(*v, Page{Page::Kind::topic, context, {}, 0}, true);
      break;
    case HELP_KEY: {
      const std::string words = reinterpret_cast<LPCSTR>(data);
      const auto hits = search_topics(v->document, words, SearchIn::titles);
      // A single title match opens that topic directly. None or several give the search page,
      // which runs its own search without the restriction to titles.
      if (hits.size() == 1) {
        show_page(*v, Page{Page::Kind::topic, v->document.topics[hits.front()].context, {}, 0}, true);
      } else {
        show_page(*v, Page{Page::Kind::search, 0, words, 0}, true);
      }
      break;
    }
    // HELP_INDEX and HELP_HELPONHELP end up here; the switch above has turned away everything
    // else.
    default:
      show_page(*v, contents_page(*v), true);
      break;
  }
  bring_up(*v);
  return TRUE;
}
