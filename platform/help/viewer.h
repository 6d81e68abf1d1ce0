// The viewer's state and what WinHelp asks of its window: one viewer serves the process.
#pragma once

#include <platform/gdi.h>
#include <platform/user.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "help_document.h"
#include "topic_layout.h"

namespace orv::help {

// The caption of the viewer's message boxes, and its own when the file has no title.
inline constexpr const char* kMessageCaption = "Help";

// What the pane shows: a topic of the file, the index or a search; where it was scrolled to.
struct Page {
  enum class Kind { topic, index, search } kind = Kind::topic;
  std::uint32_t context = 0;
  std::string query;
  int scroll = 0;
};

struct Viewer {
  Viewer() = default;
  Viewer(const Viewer&) = delete;
  Viewer& operator=(const Viewer&) = delete;

  HWND window = nullptr;
  HWND pane = nullptr;
  HWND search_edit = nullptr;
  std::string file_key;  // the file's name as WinHelp was given it, upper-cased
  HelpDocument document;
  std::optional<std::uint32_t> contents_override;  // HELP_SETINDEX
  std::vector<Page> history;                       // what Back returns to, the latest last
  Page page;
  Topic shown;  // the topic of `page` (the index and searches make theirs)
  Layout layout;
  int selected = -1;           // the jump Tab selected, or -1
  std::vector<HWND> callers;   // the windows that called WinHelp; the viewer closes when all are gone
  std::array<HFONT, 4> fonts{};  // by TextStyle

  ~Viewer() {
    for (HFONT font : fonts) {
      if (font != nullptr) DeleteObject(font);
    }
  }
  HFONT font(TextStyle style) const { return fonts[static_cast<std::size_t>(style)]; }
};

// The viewer, when its window still exists (a test may have forgotten every window), else null.
Viewer* live_viewer();
// Creates the viewer's window on a document read from the file `file_key` names; null on failure.
Viewer* open_viewer(HelpDocument document, std::string file_key);
// Another file in the open viewer: its history starts anew.
void replace_document(Viewer& v, HelpDocument document, std::string file_key);
// `remember`: the page shown now goes onto the Back history (unless it is the same page).
void show_page(Viewer& v, Page page, bool remember);
// The page HELP_INDEX and the Contents button show.
Page contents_page(const Viewer& v);
// Shows, restores and activates the window.
void bring_up(Viewer& v);

}  // namespace orv::help
