/*
 * Draws list and combo entries from a small markup string kept as the entry's item data, and
 * manages the memory of those strings. NewLabel makes the heap copy, drawing reads it back through
 * LabelOf, and WM_DELETEITEM releases it, with a shared counter following both ends.
 * HandleMarkupItems hooks a dialog's messages to DrawMarkupItem, which passes a draw request down
 * to draw_label; that runs the commands from left to right, each picture or text moving the pen
 * position x.
 */
#include "app/dialogs/markup_item.h"

#include "app/ui/messages.h"

#include <platform/gdi.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace orv::pdeck::dialogs {
namespace {

std::atomic<int> g_labels{0};

bool is_list(UINT type) { return type == ODT_LISTBOX || type == ODT_COMBOBOX; }

// One command's argument, as its 256-byte work buffer holds it.
std::string argument(const std::string& label, std::size_t from, std::size_t to) {
  return label.substr(from, std::min<std::size_t>(to - from, 255));
}

// Centres the picture in the row and moves x past it. With a row 20 high and a picture 16 high, y
// is top + 1 + 2. A picture that does not load leaves x alone, so what follows takes its place.
void draw_bitmap(HDC dc, const RECT& r, int& x, const std::string& name) {
  const HINSTANCE instance = ui::MessageInstance();
  const HBITMAP picture = LoadBitmap(instance, name.c_str());
  if (picture == nullptr) return;
  const HBITMAP mask = LoadBitmap(instance, (name + "_M").c_str());
  BITMAP info{};
  GetObject(picture, sizeof info, &info);
  const int H = r.bottom - r.top;
  const int W = r.right - r.left;
  int w = info.bmWidth;
  int h = info.bmHeight;
  const int y = r.top + 1 + std::max(0, (H - h) / 2);
  h = std::min(h, H - 2);
  w = std::min(w, W - 2);
  const HDC memory = CreateCompatibleDC(dc);
  if (mask != nullptr) {
    const HGDIOBJ old = SelectObject(memory, reinterpret_cast<HGDIOBJ>(mask));
    // The AND keeps the background where the mask is white and blacks it out where the mask is
    // black; the XOR then puts the picture into the black part. For the background to show
    // through, the picture itself must be black where the mask is white.
    BitBlt(dc, x, y, w, h, memory, 0, 0, SRCAND);
    SelectObject(memory, reinterpret_cast<HGDIOBJ>(picture));
    BitBlt(dc, x, y, w, h, memory, 0, 0, SRCINVERT);
    SelectObject(memory, old);
  } else {
    const HGDIOBJ old = SelectObject(memory, reinterpret_cast<HGDIOBJ>(picture));
    BitBlt(dc, x, y, w, h, memory, 0, 0, SRCCOPY);
    // Put the old bitmap back before the cleanup below, as a bitmap still selected into a DC
    // cannot be deleted.
    SelectObject(memory, old);
  }
  DeleteDC(memory);
  if (mask != nullptr) DeleteObject(mask);
  DeleteObject(picture);
  x += w;
}

// Measures with the font now selected in dc, so an "@F" must have run before the text it applies
// to.
void draw_text(HDC dc, const RECT& r, int& x, const std::string& text) {
  SIZE size{};
  GetTextExtentPoint(dc, text.c_str(), static_cast<int>(text.size()), &size);
  const int y = r.top + std::max(0, static_cast<int>((r.bottom - r.top - 1 - size.cy) / 2));
  TextOut(dc, x, y, text.c_str(), static_cast<int>(text.size()));
  x += size.cx;
}

// In "@BFL_MID@TSong" the first command is at 0 and the next '@' at 8, so the argument is the six
// characters from 2, "FL_MID". Text before the first '@' is not drawn, and an unknown command is
// skipped with its argument. Since an '@' ends the argument, a text cannot contain one.
void draw_label(HDC dc, const RECT& r, const std::string& label) {
  int x = r.left + 2;
  HFONT created = nullptr;
  HGDIOBJ before = nullptr;
  auto drop_font = [&] {
    if (created == nullptr) return;
    // The created font has to leave the DC before it can be deleted.
    SelectObject(dc, before);
    DeleteObject(created);
    created = nullptr;
  };
  std::size_t at = label.find('@');
  while (at != std::string::npos && at + 1 < label.size()) {
    const char command = label[at + 1];
    const std::size_t next = label.find('@', at + 2);
    const std::string arg = argument(label, at + 2, next == std::string::npos ? label.size() : next);
    if (command == 'B') {
      draw_bitmap(dc, r, x, arg);
    } else if (command == 'T') {
      draw_text(dc, r, x, arg);
    } else if (command == 'F' && !arg.empty()) {
      const HGDIOBJ restore = before;
      drop_font();
      before = restore;
      const auto height = static_cast<unsigned char>(arg[0]);
      if (height != 255) {
        // A negative height asks for the character height without internal leading, not the cell
        // height.
        created = CreateFont(-height, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, arg.substr(1).c_str());
        const HGDIOBJ replaced = SelectObject(dc, reinterpret_cast<HGDIOBJ>(created));
        // Keep the font from before the first "@F"; later ones replace a font made here, which is
        // not the one to return to.
        if (before == nullptr) before = replaced;
      }
    }
    at = next;
  }
  drop_font();
}

void draw_item(const ItemColours& colours, DRAWITEMSTRUCT& item) {
  if (item.itemAction == ODA_FOCUS) {
    // DrawFocusRect is an XOR, so the same call shows the rectangle when focus arrives and removes
    // it when focus goes.
    DrawFocusRect(item.hDC, &item.rcItem);
    return;
  }
  const int saved = SaveDC(item.hDC);
  if (item.CtlType == ODT_COMBOBOX) {
    IntersectClipRect(item.hDC, item.rcItem.left, item.rcItem.top, item.rcItem.right, item.rcItem.bottom);
  }
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  FillRect(item.hDC, &item.rcItem, selected ? colours.highlight_brush : colours.window_brush);
  SetTextColor(item.hDC, selected ? colours.highlight_text : colours.window_text);
  if (item.CtlType == ODT_COMBOBOX && (item.itemState & ODS_FOCUS) != 0) DrawFocusRect(item.hDC, &item.rcItem);
  SetBkMode(item.hDC, TRANSPARENT);
  // An itemID of -1 stands for an empty list or no selection: the background is painted but there
  // is no label to read.
  if (item.itemID != static_cast<UINT>(-1) && item.itemData != 0) draw_label(item.hDC, item.rcItem, LabelOf(item.itemData));
  RestoreDC(item.hDC, saved);
}

}  // namespace

ItemColours::ItemColours()
    : window_brush(CreateSolidBrush(GetSysColor(COLOR_WINDOW))),
      highlight_brush(CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT))),
      window_text(GetSysColor(COLOR_WINDOWTEXT)),
      highlight_text(GetSysColor(COLOR_HIGHLIGHTTEXT)) {}

ItemColours::~ItemColours() {
  DeleteObject(window_brush);
  DeleteObject(highlight_brush);
}

// The copy must come from new char[] and end in a zero, because WM_DELETEITEM uses delete[] on a
// char pointer and LabelOf reads up to the terminator.
ULONG_PTR NewLabel(const std::string& label) {
  auto* copy = new char[label.size() + 1];
  std::memcpy(copy, label.c_str(), label.size() + 1);
  ++g_labels;
  return reinterpret_cast<ULONG_PTR>(copy);
}

std::string LabelOf(ULONG_PTR item_data) {
  // LB_ERR comes back for an entry that does not exist.
  if (item_data == 0 || item_data == static_cast<ULONG_PTR>(-1)) return {};
  return reinterpret_cast<const char*>(item_data);
}

int LabelsAlive() { return g_labels; }

bool DrawMarkupItem(const ItemColours& colours, framework::TMessage& msg) {
  switch (msg.Message) {
    case WM_CTLCOLOR:
      if (GET_WM_CTLCOLOR_TYPE(msg.WParam, msg.LParam) != CTLCOLOR_LISTBOX) return false;
      msg.Result = reinterpret_cast<LRESULT>(colours.window_brush);
      return true;
    case WM_DELETEITEM: {
      auto* d = reinterpret_cast<DELETEITEMSTRUCT*>(msg.LParam);
      if (!is_list(d->CtlType)) return false;
      // Zero and -1 are values LabelOf also treats as no label; freeing or counting them would
      // upset the heap and g_labels.
      if (d->itemData != 0 && d->itemData != static_cast<ULONG_PTR>(-1)) {
        delete[] reinterpret_cast<char*>(d->itemData);
        --g_labels;
      }
      msg.Result = TRUE;
      return true;
    }
    case WM_DRAWITEM: {
      auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(msg.LParam);
      if (!is_list(d->CtlType)) return false;
      draw_item(colours, *d);
      msg.Result = TRUE;
      return true;
    }
    default: return false;
  }
}

void HandleMarkupItems(framework::TWindowsObject& dialog, const ItemColours& colours) {
  for (UINT m : {WM_CTLCOLOR, WM_DELETEITEM, WM_DRAWITEM}) {
    // The inherited handling runs first so that DrawMarkupItem's result is the one that stands;
    // where it declines, the inherited result remains. The handler keeps a reference to colours,
    // which must outlive the dialog's last message.
    dialog.RespondTo(m, [&dialog, &colours](framework::TMessage& msg) {
      dialog.DefWndProc(msg);
      DrawMarkupItem(colours, msg);
    });
  }
}

}  // namespace orv::pdeck::dialogs
