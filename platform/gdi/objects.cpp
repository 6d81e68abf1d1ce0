// The handle table, stock objects and the object calls (select, delete, query).
#include <cstring>
#include <unordered_map>

#include "gdi/gdi_internal.h"

namespace orv::gdi {
namespace {

// Handle values are an ever-growing serial number with the kind in the low bits, so a deleted
// handle is never given out again and a stale one is simply unknown. They start above the small
// numbers that stand for system colour brushes (COLOR_* + 1) and resource numbers.
struct Table {
  // The table is the sole owner of each object, so erasing an entry destroys the object and leaves
  // any raw Object pointer to it dangling. Inserting is harmless to such pointers, because each
  // object is its own heap allocation.
  std::unordered_map<std::uintptr_t, std::unique_ptr<Object>> objects;
  std::uintptr_t next_serial = 0x10000;
  // Indexed by stock number, 0 to 16. Each slot is filled while the table is being built, and
  // these handles stay valid because DeleteObject leaves stock objects alone.
  HGDIOBJ stock[17] = {};
};

std::uintptr_t key(const void* handle) { return reinterpret_cast<std::uintptr_t>(handle); }

// Takes the table as a parameter because the stock objects are inserted while table() is still
// initialising its static; calling table() from here would re-enter that initialisation.
HGDIOBJ insert(Table& table, std::unique_ptr<Object> object) {
  // The kind has to fit in four bits or it would run into the serial. The first object gets
  // 0x100000 with its kind in the low digit, the next 0x100010 with its own, so values differ even
  // between objects of the same kind. The kind is read here, before the object is moved away.
  const std::uintptr_t value = (table.next_serial++ << 4) | static_cast<std::uintptr_t>(object->kind);
  table.objects.emplace(value, std::move(object));
  return reinterpret_cast<HGDIOBJ>(value);
}

std::unique_ptr<Object> stock_pen(int style, COLORREF color) {
  auto pen = std::make_unique<PenObject>();
  pen->style = style;
  pen->color = color;
  return pen;
}

std::unique_ptr<Object> stock_brush(UINT style, COLORREF color) {
  auto brush = std::make_unique<BrushObject>();
  brush->style = style;
  brush->color = color;
  return brush;
}

// The stock fonts at the old display sizes (cell heights), mapped like any other face name.
std::unique_ptr<Object> stock_font(const char* face, LONG cell_height, LONG weight, BYTE pitch_family,
                                   BYTE charset) {
  auto font = std::make_unique<FontObject>();
  font->logfont.lfHeight = cell_height;
  font->logfont.lfWeight = weight;
  font->logfont.lfPitchAndFamily = pitch_family;
  font->logfont.lfCharSet = charset;
  // The face names passed in are much shorter than the array, so strncpy pads the rest with zeros
  // and the name ends properly.
  std::strncpy(font->logfont.lfFaceName, face, LF_FACESIZE - 1);
  return font;
}

// The 20 colours of the default palette: the static colours of a palette display.
constexpr BYTE kDefaultPalette[20][3] = {
    {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
    {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
    {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
    {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};

// Built on first use, stock objects included, and never destroyed, so handles still resolve while
// other statics are being torn down at exit. C++ makes the initialisation itself thread-safe;
// later access to the contents relies on the caller holding gdi_mutex().
Table& table() {
  static Table* instance = [] {
    auto* t = new Table;
    auto add_stock = [t](int index, std::unique_ptr<Object> object) {
      // The flag is set before the object enters the table. It makes DeleteObject a successful
      // no-op, keeps the palette calls from changing entries, and lets the stock bitmap sit in
      // several contexts at once.
      object->stock = true;
      t->stock[index] = insert(*t, std::move(object));
    };
    add_stock(WHITE_BRUSH, stock_brush(BS_SOLID, RGB(255, 255, 255)));
    add_stock(LTGRAY_BRUSH, stock_brush(BS_SOLID, RGB(192, 192, 192)));
    add_stock(GRAY_BRUSH, stock_brush(BS_SOLID, RGB(128, 128, 128)));
    add_stock(DKGRAY_BRUSH, stock_brush(BS_SOLID, RGB(64, 64, 64)));
    add_stock(BLACK_BRUSH, stock_brush(BS_SOLID, RGB(0, 0, 0)));
    add_stock(NULL_BRUSH, stock_brush(BS_NULL, 0));
    add_stock(WHITE_PEN, stock_pen(PS_SOLID, RGB(255, 255, 255)));
    add_stock(BLACK_PEN, stock_pen(PS_SOLID, RGB(0, 0, 0)));
    add_stock(NULL_PEN, stock_pen(PS_NULL, 0));
    // The bitmap every new memory context starts with.
    auto bitmap = std::make_unique<BitmapObject>();
    bitmap->surface.resize(1, 1);
    bitmap->monochrome = true;
    // Slot 9 is written as a plain number, and GetStockObject tests for the same number to keep
    // this bitmap from its callers.
    add_stock(9, std::move(bitmap));
    add_stock(OEM_FIXED_FONT, stock_font("Terminal", 12, FW_NORMAL, FIXED_PITCH | FF_MODERN, OEM_CHARSET));
    add_stock(ANSI_FIXED_FONT, stock_font("Courier", 13, FW_NORMAL, FIXED_PITCH | FF_MODERN, ANSI_CHARSET));
    add_stock(ANSI_VAR_FONT, stock_font("MS Sans Serif", 13, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET));
    add_stock(SYSTEM_FONT, stock_font("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET));
    add_stock(DEVICE_DEFAULT_FONT, stock_font("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET));
    auto palette = std::make_unique<PaletteObject>();
    for (const auto& c : kDefaultPalette) palette->entries.push_back({c[0], c[1], c[2], 0});
    add_stock(DEFAULT_PALETTE, std::move(palette));
    add_stock(SYSTEM_FIXED_FONT, stock_font("Fixedsys", 15, FW_NORMAL, FIXED_PITCH | FF_MODERN, ANSI_CHARSET));
    return t;
  }();
  return *instance;
}

void erase(const void* handle) { table().objects.erase(key(handle)); }

// Sets the object a context holds in one slot, keeping the reference counts; returns the old.
template <class H>
H swap_selection(H& slot, H next) {
  H previous = slot;
  // Retain comes before release so that selecting the object already in the slot is harmless: its
  // count goes 1, 2, 1. The other way round it would touch 0, which clears a bitmap's owner and
  // erases an object awaiting deletion.
  retain(next);
  slot = next;
  release(previous);
  // This is only a handle value. If the old object was waiting for deletion and this was its last
  // reference, the release above has erased it and the handle is already unknown.
  return previous;
}

}  // namespace

// Guards the table and the objects in it. It is recursive so that a thread holding it can enter
// another call that locks. The helpers below do not lock, so their callers must hold it.
std::recursive_mutex& gdi_mutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

HGDIOBJ add_object(std::unique_ptr<Object> object) { return insert(table(), std::move(object)); }

// Finds an object even after DeleteObject was called on it while selected. The reference counting
// needs this view, since such an object must still be found to be released.
Object* find_held(const void* handle) {
  if (!handle) return nullptr;
  auto& objects = table().objects;
  auto it = objects.find(key(handle));
  return it == objects.end() ? nullptr : it->second.get();
}

// The view for handles coming from callers: once deletion has been requested the handle counts as
// unknown, even if a context still holds the object. A second DeleteObject therefore returns
// FALSE, and the object cannot be selected again.
Object* find_object(const void* handle) {
  Object* o = find_held(handle);
  return o && !o->pending_delete ? o : nullptr;
}

void retain(const void* handle) {
  if (Object* o = find_held(handle)) ++o->references;
}

// Drops one reference. At zero a bitmap loses its owner, so another memory context may take it,
// and a deletion put off by DeleteObject is carried out. Pointers to the object must not be used
// after this call.
void release(const void* handle) {
  Object* o = find_held(handle);
  if (!o) return;
  if (--o->references > 0) return;
  // A release without a matching retain would leave -1 here; resetting to 0 keeps later counts
  // right.
  o->references = 0;
  if (o->kind == Kind::bitmap) static_cast<BitmapObject*>(o)->owner = nullptr;
  if (o->pending_delete) erase(handle);
}

// Counts one more holder for each handle in a state, for when a copy of it is kept. Each call
// needs one matching release_state on the same handles, or deleted objects would stay in the
// table. Null or unknown handles are skipped.
void retain_state(const DcState& s) {
  retain(s.pen);
  retain(s.brush);
  retain(s.font);
  retain(s.bitmap);
  retain(s.palette);
}

void release_state(const DcState& s) {
  release(s.pen);
  release(s.brush);
  release(s.font);
  release(s.bitmap);
  release(s.palette);
}

// Unlike GetStockObject this also hands out slot 9, and it takes no lock itself.
HGDIOBJ stock(int index) { return index >= 0 && index < 17 ? table().stock[index] : nullptr; }

}  // namespace orv::gdi

using namespace orv::gdi;

HGDIOBJ GetStockObject(int object) {
  Lock lock(gdi_mutex());
  return object == 9 ? nullptr : stock(object);
}

DWORD GetObjectType(HGDIOBJ object) {
  Lock lock(gdi_mutex());
  Object* o = find_object(object);
  if (!o) return 0;
  switch (o->kind) {
    case Kind::pen: return OBJ_PEN;
    case Kind::brush: return OBJ_BRUSH;
    // One kind covers both sorts of context, so the memory flag decides which type is reported.
    case Kind::dc: return static_cast<DcObject*>(o)->memory ? OBJ_MEMDC : OBJ_DC;
    case Kind::palette: return OBJ_PAL;
    case Kind::font: return OBJ_FONT;
    case Kind::bitmap: return OBJ_BITMAP;
    case Kind::region: return OBJ_REGION;
    // Icons live in the same table but get no type number, so they look like an unknown handle
    // here.
    case Kind::icon: return 0;
  }
  return 0;
}

// The object's own kind picks the slot, and the typed overloads below all end up here. Pens,
// brushes, fonts and bitmaps return the handle they replace; a region returns a clip kind instead.
// An unknown context or object gives null and changes nothing.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  Lock lock(gdi_mutex());
  DcObject* d = find_dc(dc);
  Object* o = find_object(object);
  if (!d || !o) return nullptr;
  DcState& s = d->state;
  switch (o->kind) {
    case Kind::pen: return reinterpret_cast<HGDIOBJ>(swap_selection(s.pen, reinterpret_cast<HPEN>(object)));
    case Kind::brush: return reinterpret_cast<HGDIOBJ>(swap_selection(s.brush, reinterpret_cast<HBRUSH>(object)));
    case Kind::font: return reinterpret_cast<HGDIOBJ>(swap_selection(s.font, reinterpret_cast<HFONT>(object)));
    case Kind::bitmap: {
      auto* bitmap = static_cast<BitmapObject*>(o);
      if (!d->memory) return nullptr;
      // A bitmap lives in one memory context at a time.
      if (!bitmap->stock && bitmap->owner && bitmap->owner != dc) return nullptr;
      // The owner is set before the swap, whose release clears the owner of the bitmap going out
      // once nothing else holds it. Reselecting the same bitmap never brings its count to zero, so
      // it keeps this owner.
      if (!bitmap->stock) bitmap->owner = dc;
      HBITMAP previous = swap_selection(s.bitmap, reinterpret_cast<HBITMAP>(object));
      // The clip has to be worked out again because the context now draws on another surface.
      update_clip(*d);
      return reinterpret_cast<HGDIOBJ>(previous);
    }
    case Kind::region: {
      // The region goes into the clip without a retain or a slot for its handle, so there is no
      // previous region to give back. The result is the kind of the effective clip, read after
      // update_clip has renewed it.
      s.clip = static_cast<RegionObject*>(o)->region;
      update_clip(*d);
      return reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(d->effective_clip.kind()));
    }
    // Palettes are selected with SelectPalette, which also records the background flag.
    case Kind::dc:
    case Kind::palette:
    case Kind::icon: return nullptr;
  }
  return nullptr;
}

HPEN SelectObject(HDC dc, HPEN pen) {
  return reinterpret_cast<HPEN>(SelectObject(dc, reinterpret_cast<HGDIOBJ>(pen)));
}
HBRUSH SelectObject(HDC dc, HBRUSH brush) {
  return reinterpret_cast<HBRUSH>(SelectObject(dc, reinterpret_cast<HGDIOBJ>(brush)));
}
HFONT SelectObject(HDC dc, HFONT font) {
  return reinterpret_cast<HFONT>(SelectObject(dc, reinterpret_cast<HGDIOBJ>(font)));
}
HBITMAP SelectObject(HDC dc, HBITMAP bitmap) {
  return reinterpret_cast<HBITMAP>(SelectObject(dc, reinterpret_cast<HGDIOBJ>(bitmap)));
}

BOOL DeleteObject(HGDIOBJ object) {
  Lock lock(gdi_mutex());
  Object* o = find_object(object);
  // Contexts go with DeleteDC, icons with DestroyIcon; stock objects stay.
  if (!o || o->kind == Kind::dc || o->kind == Kind::icon) return FALSE;
  if (o->stock) return TRUE;
  // Still selected somewhere: the object stays for the contexts holding it, and the last release
  // erases it. A pen selected in one context has count 1, so deleting it succeeds now and takes
  // effect when another pen replaces it.
  if (o->references > 0) {
    o->pending_delete = true;
    return TRUE;
  }
  erase(object);
  return TRUE;
}

BOOL DeleteObject(HPEN pen) { return DeleteObject(reinterpret_cast<HGDIOBJ>(pen)); }
BOOL DeleteObject(HBRUSH brush) { return DeleteObject(reinterpret_cast<HGDIOBJ>(brush)); }
BOOL DeleteObject(HFONT font) { return DeleteObject(reinterpret_cast<HGDIOBJ>(font)); }
BOOL DeleteObject(HBITMAP bitmap) { return DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap)); }
BOOL DeleteObject(HPALETTE palette) { return DeleteObject(reinterpret_cast<HGDIOBJ>(palette)); }
BOOL DeleteObject(HRGN region) { return DeleteObject(reinterpret_cast<HGDIOBJ>(region)); }

namespace {

// A null buffer asks for the size of the full record. Otherwise at most `size` bytes are copied,
// so a short buffer gets the start of the record, and the return value is the number of bytes
// written.
template <class Record>
int copy_record(const Record& record, int size, LPVOID buffer) {
  if (!buffer) return static_cast<int>(sizeof(Record));
  if (size <= 0) return 0;
  const int n = size < static_cast<int>(sizeof(Record)) ? size : static_cast<int>(sizeof(Record));
  std::memcpy(buffer, &record, static_cast<std::size_t>(n));
  return n;
}

}  // namespace

int GetObject(HGDIOBJ object, int size, LPVOID buffer) {
  Lock lock(gdi_mutex());
  Object* o = find_object(object);
  if (!o) return 0;
  switch (o->kind) {
    case Kind::bitmap: {
      const auto* b = static_cast<BitmapObject*>(o);
      BITMAP record;
      record.bmWidth = b->surface.width();
      record.bmHeight = b->surface.height();
      record.bmPlanes = 1;
      record.bmBitsPixel = b->monochrome ? 1 : 32;
      // Monochrome rows are padded to 16 bits, as the old device-dependent format was.
      record.bmWidthBytes = b->monochrome ? (record.bmWidth + 15) / 16 * 2 : record.bmWidth * 4;
      return copy_record(record, size, buffer);
    }
    case Kind::pen: {
      const auto* p = static_cast<PenObject*>(o);
      LOGPEN record;
      record.lopnStyle = static_cast<UINT>(p->style);
      record.lopnWidth.x = p->width;
      record.lopnColor = p->color;
      return copy_record(record, size, buffer);
    }
    case Kind::brush: {
      const auto* b = static_cast<BrushObject*>(o);
      LOGBRUSH record;
      record.lbStyle = b->style;
      record.lbColor = b->color;
      return copy_record(record, size, buffer);
    }
    case Kind::font: return copy_record(static_cast<FontObject*>(o)->logfont, size, buffer);
    case Kind::palette: {
      // For a palette the record is just its entry count, a two-byte WORD; GetPaletteEntries reads
      // the colours.
      const WORD count = static_cast<WORD>(static_cast<PaletteObject*>(o)->entries.size());
      return copy_record(count, size, buffer);
    }
    case Kind::dc:
    case Kind::region:
    case Kind::icon: return 0;
  }
  return 0;
}

int GetObject(HBITMAP bitmap, int size, LPVOID buffer) {
  return GetObject(reinterpret_cast<HGDIOBJ>(bitmap), size, buffer);
}
int GetObject(HPEN pen, int size, LPVOID buffer) { return GetObject(reinterpret_cast<HGDIOBJ>(pen), size, buffer); }
int GetObject(HBRUSH brush, int size, LPVOID buffer) {
  return GetObject(reinterpret_cast<HGDIOBJ>(brush), size, buffer);
}
int GetObject(HFONT font, int size, LPVOID buffer) { return GetObject(reinterpret_cast<HGDIOBJ>(font), size, buffer); }
int GetObject(HPALETTE palette, int size, LPVOID buffer) {
  return GetObject(reinterpret_cast<HGDIOBJ>(palette), size, buffer);
}

BOOL UnrealizeObject(HGDIOBJ object) {
  Lock lock(gdi_mutex());
  // Brush origins and palette mappings need no resetting on a true-colour surface.
  return find_object(object) ? TRUE : FALSE;
}

HBRUSH CreateSolidBrush(COLORREF color) {
  Lock lock(gdi_mutex());
  auto brush = std::make_unique<BrushObject>();
  // The style is left at BrushObject's default, which therefore has to stay solid.
  brush->color = color;
  return reinterpret_cast<HBRUSH>(add_object(std::move(brush)));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* record) {
  // Hatched and pattern brushes are refused, so only solid and null styles get in this way.
  if (!record || (record->lbStyle != BS_SOLID && record->lbStyle != BS_NULL)) return nullptr;
  Lock lock(gdi_mutex());
  auto brush = std::make_unique<BrushObject>();
  brush->style = record->lbStyle;
  brush->color = record->lbColor;
  return reinterpret_cast<HBRUSH>(add_object(std::move(brush)));
}

HPEN CreatePen(int style, int width, COLORREF color) {
  if (style < PS_SOLID || style > PS_INSIDEFRAME) return nullptr;
  Lock lock(gdi_mutex());
  auto pen = std::make_unique<PenObject>();
  pen->style = style;
  // Widths of zero or less become one pixel, so a pen made here has a width of at least 1.
  pen->width = width < 1 ? 1 : width;
  pen->color = color;
  return reinterpret_cast<HPEN>(add_object(std::move(pen)));
}

HPEN CreatePenIndirect(const LOGPEN* record) {
  if (!record) return nullptr;
  // Only the x part of the width counts. CreatePen checks the style, and a null result passes
  // straight through.
  return CreatePen(static_cast<int>(record->lopnStyle), record->lopnWidth.x, record->lopnColor);
}

DWORD GetSysColor(int index) {
  // The default colour scheme of the old desktop.
  static constexpr COLORREF kColors[] = {
      RGB(192, 192, 192),  // scroll bar
      RGB(0, 128, 128),    // desktop
      RGB(0, 0, 128),      // active caption
      RGB(255, 255, 255),  // inactive caption
      RGB(255, 255, 255),  // menu
      RGB(255, 255, 255),  // window
      RGB(0, 0, 0),        // window frame
      RGB(0, 0, 0),        // menu text
      RGB(0, 0, 0),        // window text
      RGB(255, 255, 255),  // caption text
      RGB(192, 192, 192),  // active border
      RGB(192, 192, 192),  // inactive border
      RGB(255, 255, 255),  // application workspace
      RGB(0, 0, 128),      // highlight
      RGB(255, 255, 255),  // highlight text
      RGB(192, 192, 192),  // button face
      RGB(128, 128, 128),  // button shadow
      RGB(128, 128, 128),  // grey text
      RGB(0, 0, 0),        // button text
      RGB(0, 0, 0),        // inactive caption text
      RGB(255, 255, 255),  // button highlight
  };
  // The position in the list is the COLOR_* number, so entries must not be reordered: index 15,
  // the button face, gives 192, 192, 192. An index outside the list gives 0, which is also the
  // value of black.
  if (index < 0 || index >= static_cast<int>(std::size(kColors))) return 0;
  return kColors[index];
}
