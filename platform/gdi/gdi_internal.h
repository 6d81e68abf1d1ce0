// The GDI's object records and the table that maps handles onto them.
//
// Every public call locks the GDI mutex first (it is recursive, so a call may use another) and
// resolves its handles through the table; nothing below the calls locks again.
#pragma once

#include <platform/gdi.h>
#include <platform/gdi_surface.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orv::gdi {

class SizedFace;

enum class Kind : std::uint8_t { pen = 1, brush, dc, palette, font, bitmap, region, icon };

struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  Kind kind;
  bool stock = false;
  // DeleteObject came while a context still held the object: it goes with the last reference.
  bool pending_delete = false;
  int references = 0;
};

struct PenObject : Object {
  PenObject() : Object(Kind::pen) {}
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
};

struct BrushObject : Object {
  BrushObject() : Object(Kind::brush) {}
  UINT style = BS_SOLID;
  COLORREF color = 0;
};

struct PaletteObject : Object {
  PaletteObject() : Object(Kind::palette) {}
  std::vector<PALETTEENTRY> entries;
};

struct BitmapObject : Object {
  BitmapObject() : Object(Kind::bitmap) {}
  Surface surface;
  bool monochrome = false;
  // The one memory context it is selected into (stock bitmaps excepted).
  HDC owner = nullptr;
};

struct IconObject : Object {
  IconObject() : Object(Kind::icon) {}
  Surface picture;
  Surface mask;
};

struct RegionObject : Object {
  RegionObject() : Object(Kind::region) {}
  Region region;
};

struct FontObject : Object {
  FontObject() : Object(Kind::font) {}
  LOGFONT logfont{};
  // Resolved on first use; null when no font file could be found.
  const SizedFace* face = nullptr;
  bool resolved = false;
};

// What SaveDC saves: everything a context's calls can change.
struct DcState {
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  HBITMAP bitmap = nullptr;
  HPALETTE palette = nullptr;
  bool palette_background = false;
  COLORREF text_color = RGB(0, 0, 0);
  COLORREF bk_color = RGB(255, 255, 255);
  int bk_mode = OPAQUE;
  UINT text_align = TA_LEFT | TA_TOP;
  int rop2 = R2_COPYPEN;
  int stretch_mode = BLACKONWHITE;
  POINT position{};
  // The clip region in the context's coordinates; none means the whole context.
  std::optional<Region> clip;
};

struct DcObject : Object {
  DcObject() : Object(Kind::dc) {}
  bool memory = false;
  Surface* surface = nullptr;  // window contexts; memory contexts draw on the bitmap's
  POINT origin{};
  Region visible;
  DcState state;
  std::vector<DcState> saved;
  // Surface coordinates: surface bounds ∩ surface clip ∩ visible ∩ clip region.
  Region effective_clip;
};

std::recursive_mutex& gdi_mutex();
using Lock = std::lock_guard<std::recursive_mutex>;

// Adds an object to the table and returns its handle.
HGDIOBJ add_object(std::unique_ptr<Object> object);
// The live object behind a handle (null for unknown, deleted or pending-delete handles).
Object* find_object(const void* handle);
template <class T>
T* find(const void* handle, Kind kind) {
  Object* o = find_object(handle);
  return o && o->kind == kind ? static_cast<T*>(o) : nullptr;
}
inline DcObject* find_dc(HDC dc) { return find<DcObject>(dc, Kind::dc); }
inline PenObject* find_pen(const void* h) { return find<PenObject>(h, Kind::pen); }
inline BrushObject* find_brush(const void* h) { return find<BrushObject>(h, Kind::brush); }
inline FontObject* find_font(const void* h) { return find<FontObject>(h, Kind::font); }
inline BitmapObject* find_bitmap(const void* h) { return find<BitmapObject>(h, Kind::bitmap); }
inline PaletteObject* find_palette(const void* h) { return find<PaletteObject>(h, Kind::palette); }
inline RegionObject* find_region(const void* h) { return find<RegionObject>(h, Kind::region); }
// Like find, but also objects waiting for their last reference to go (what a context holds).
Object* find_held(const void* handle);

// Reference counting for what contexts hold.
void retain(const void* handle);
void release(const void* handle);
void retain_state(const DcState& state);
void release_state(const DcState& state);

// The stock object `index` (GetStockObject numbering), created with the table.
HGDIOBJ stock(int index);

// ---- Contexts
// Recomputes the effective clip after a change of surface, origin, visible part or clip region.
void update_clip(DcObject& dc);
Surface* target_surface(const DcObject& dc);
// A colour of the context as a pixel: PALETTEINDEX through the selected palette.
std::uint32_t resolve_color(const DcObject& dc, COLORREF color);
const PaletteObject* selected_palette(const DcObject& dc);
// Calls the window system's handler (outside the GDI lock).
void notify_palette_realized(HDC dc, HPALETTE palette);
// Calls the window system's focus-rectangle handler (outside the GDI lock).
void notify_focus_rect(HDC dc, const Rect& screen_rect);

// A new bitmap record of the given size (black), or null for sizes out of range.
HBITMAP create_bitmap_object(int width, int height, bool monochrome, BitmapObject** out);

// ---- Raster operations
// The ternary operation's index byte (bits 16..23 of the DWORD code).
constexpr std::uint8_t rop_index(DWORD rop) { return static_cast<std::uint8_t>(rop >> 16); }
constexpr bool rop_uses_source(std::uint8_t rop) { return (((rop >> 2) ^ rop) & 0x33) != 0; }
constexpr bool rop_uses_pattern(std::uint8_t rop) { return (((rop >> 4) ^ rop) & 0x0F) != 0; }
constexpr bool rop_uses_dest(std::uint8_t rop) { return (((rop >> 1) ^ rop) & 0x55) != 0; }
// dest[i] = rop(pattern, source[i], dest[i]) for n pixels; source may be null when unused.
void rop_span(std::uint32_t* dest, const std::uint32_t* source, std::uint32_t pattern, int n,
              std::uint8_t rop);
// The binary pen operation (R2_*) on one pixel.
std::uint32_t rop2_pixel(std::uint32_t pen, std::uint32_t dest, int rop2);

// Pattern of a brush in a context; nullopt for the null brush.
std::optional<std::uint32_t> brush_pixel(const DcObject& dc, HBRUSH brush);
// Fills a rectangle in context coordinates with a pattern through `rop`, clipped.
void pattern_rect(DcObject& dc, const Rect& logical, std::uint32_t pattern, std::uint8_t rop);
// Plots one pixel in context coordinates with the pen operation, clipped.
void plot(DcObject& dc, int x, int y, std::uint32_t pen, int rop2);

// A source of pixel rows for blits and DIBs: fills `out` with `count` pixels of row `y` from
// column `x`; both are inside the source.
struct RowSource {
  int width = 0;
  int height = 0;
  std::function<void(int x, int y, int count, std::uint32_t* out)> read;
  // Set for 8-bit sources: the colour indices of row `y`, and the table they go through. A plain
  // copy then samples indices straight into the destination.
  std::function<const std::uint8_t*(int y)> indices;
  const std::uint32_t* table = nullptr;
};
// Copies (stretching when sizes differ, mirroring on negative sizes) the source rectangle onto
// the destination rectangle through `rop`, clipped to the context and to the source.
void transfer(DcObject& dest, int x, int y, int width, int height, const RowSource& source,
              int source_x, int source_y, int source_width, int source_height,
              std::uint32_t pattern, std::uint8_t rop);

// Resource bytes registered by instance and name, the name as resource_name gives it.
using ResourceTable = std::map<std::pair<HINSTANCE, std::string>, std::vector<std::uint8_t>>;
// A resource name as the tables keep it: "#n" for a number (an integer resource or "#n"), other
// names upper-cased.
std::string resource_name(LPCSTR name);

}  // namespace orv::gdi
