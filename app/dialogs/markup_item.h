// Owner-drawn list and combo entries whose item data is a markup label: "@B" a bitmap of PDECK's
// resources (transparent over its "_M" mask when there is one), "@T" a text, "@F" a font
// (a height byte, then the face; 255 returns to the control's font).
#pragma once

#include <platform/framework.h>

#include <string>

namespace orv::pdeck::dialogs {

// The four colours a dialog samples from the system when it is made; the brushes are its own.
class ItemColours {
 public:
  ItemColours();
  ~ItemColours();
  ItemColours(const ItemColours&) = delete;
  ItemColours& operator=(const ItemColours&) = delete;

  HBRUSH window_brush = nullptr;
  HBRUSH highlight_brush = nullptr;
  COLORREF window_text = 0;
  COLORREF highlight_text = 0;
};

// A label as item data: a copy of `label` the entry owns until WM_DELETEITEM frees it.
ULONG_PTR NewLabel(const std::string& label);
// The label an entry carries (empty for none).
std::string LabelOf(ULONG_PTR item_data);
// Labels alive now, so that a test sees each freed with its entry.
int LabelsAlive();

// WM_CTLCOLOR of a list (the window brush), WM_DELETEITEM (frees the label) and WM_DRAWITEM
// (draws the entry); true when `msg` was one of them, with its result set.
bool DrawMarkupItem(const ItemColours& colours, framework::TMessage& msg);

// Routes the three messages of `dialog` through its inherited handling, then DrawMarkupItem.
void HandleMarkupItems(framework::TWindowsObject& dialog, const ItemColours& colours);

}  // namespace orv::pdeck::dialogs
