// Device contexts: memory and window contexts, their state, SaveDC/RestoreDC and clipping.
#include "gdi/gdi_internal.h"

namespace orv::gdi {
namespace {

// Creates, changes and destroys device contexts, and keeps each one's effective clip in step with
// its surface, origin, visible region and own clip region. The exported calls take the GDI lock,
// find the DcObject by handle and work on its DcState. The objects a state selects are held by
// reference, so a state that is copied or dropped must be retained or released to match. Code that
// changes the origin, the visible region or the clip region must call update_clip afterwards,
// because GetClipBox and PtVisible read the stored result.
constexpr int kDefaultScreenWidth = 1024;
constexpr int kDefaultScreenHeight = 768;

// Built on first use. It is returned by reference so the setter can replace it; callers hold the
// GDI lock.
PaletteRealizedHandler& palette_handler() {
  static PaletteRealizedHandler handler;
  return handler;
}

// Takes no references: whoever stores the result must retain it, as new_dc and set_state do. A
// memory context starts with a stock bitmap, which gives target_surface something to find.
DcState default_state(bool memory) {
  DcState s;
  s.pen = reinterpret_cast<HPEN>(stock(BLACK_PEN));
  s.brush = reinterpret_cast<HBRUSH>(stock(WHITE_BRUSH));
  s.font = reinterpret_cast<HFONT>(stock(SYSTEM_FONT));
  s.palette = reinterpret_cast<HPALETTE>(stock(DEFAULT_PALETTE));
  if (memory) s.bitmap = reinterpret_cast<HBITMAP>(stock(9));
  return s;
}

void set_state(DcObject& d, DcState next) {
  // Retain before release: an object selected in both states would otherwise lose its last
  // reference between the two calls. The caller keeps any references of its own.
  retain_state(next);
  release_state(d.state);
  d.state = std::move(next);
  update_clip(d);
}

// Releases from the newest level down until `keep` remain; 0 clears the stack.
void drop_saved(DcObject& d, std::size_t keep) {
  while (d.saved.size() > keep) {
    release_state(d.saved.back());
    d.saved.pop_back();
  }
}

HDC new_dc(bool memory, Surface* surface, POINT origin, const Region& visible) {
  auto d = std::make_unique<DcObject>();
  d->memory = memory;
  d->surface = surface;
  d->origin = origin;
  d->visible = visible;
  d->state = default_state(memory);
  retain_state(d->state);
  // `d` is empty once it has been moved into the table, so the address is taken first. The clip is
  // computed last because it depends on the surface, origin and state set above.
  DcObject* raw = d.get();
  HDC handle = reinterpret_cast<HDC>(add_object(std::move(d)));
  update_clip(*raw);
  return handle;
}

void free_dc(HDC dc, DcObject& d) {
  drop_saved(d, 0);
  release_state(d.state);
  // The references are already given back, so the record must not go on naming those objects.
  d.state = DcState{};
  // Has to be set before release, the call that erases the record. `d` must not be used after
  // that.
  d.pending_delete = true;
  release(dc);  // references are 0: this erases the record
}

}  // namespace

Surface& screen() {
  static Surface surface(kDefaultScreenWidth, kDefaultScreenHeight);
  return surface;
}

void set_screen_size(int width, int height) {
  Lock lock(gdi_mutex());
  // Resized in place, so contexts that point at the screen surface keep a valid pointer.
  screen().resize(width, height);
}

// A memory context's surface is looked up through its selected bitmap on every call, so a newly
// selected bitmap counts at once. Null means that no bitmap was found.
Surface* target_surface(const DcObject& d) {
  if (!d.memory) return d.surface;
  auto* bitmap = static_cast<BitmapObject*>(find_held(d.state.bitmap));
  return bitmap ? &bitmap->surface : nullptr;
}

// The result is in surface coordinates. A context without a surface gets an empty region, so
// nothing counts as visible.
void update_clip(DcObject& d) {
  Surface* surface = target_surface(d);
  if (!surface) {
    d.effective_clip = Region{};
    return;
  }
  Region clip(surface->clip());
  // Memory contexts are created with an empty visible region; intersecting with it would clip
  // everything away.
  if (!d.memory) clip.intersect(d.visible);
  if (d.state.clip) {
    // Works on a copy because the stored region stays in context coordinates and so follows the
    // origin. With the origin at (100, 50), a clip of 0,0 to 10,10 becomes 100,50 to 110,60.
    Region own = *d.state.clip;
    own.offset(d.origin.x, d.origin.y);
    clip.intersect(own);
  }
  d.effective_clip = std::move(clip);
}

const PaletteObject* selected_palette(const DcObject& d) {
  return static_cast<const PaletteObject*>(find_held(d.state.palette));
}

std::uint32_t resolve_color(const DcObject& d, COLORREF color) {
  // A top byte of 1 marks a palette index: 0x01000005 means entry 5 of the selected palette. An
  // index past the end gives 0, and any other top byte is masked off below.
  if ((color >> 24) == 0x01) {
    const PaletteObject* palette = selected_palette(d);
    const WORD index = static_cast<WORD>(color & 0xFFFF);
    if (!palette || index >= palette->entries.size()) return 0;
    const PALETTEENTRY& e = palette->entries[index];
    return xrgb(e.peRed, e.peGreen, e.peBlue);
  }
  return xrgb_of(color & 0x00FFFFFF);
}

// The surface is borrowed and must outlive the context.
HDC create_window_dc(Surface* surface, POINT origin, const Region& visible) {
  if (!surface) return nullptr;
  Lock lock(gdi_mutex());
  return new_dc(false, surface, origin, visible);
}

// Moves a window context without touching its selected objects or saved levels. Memory contexts
// are left alone.
void set_window_dc_geometry(HDC dc, POINT origin, const Region& visible) {
  Lock lock(gdi_mutex());
  DcObject* d = find_dc(dc);
  if (!d || d->memory) return;
  d->origin = origin;
  d->visible = visible;
  update_clip(*d);
}

// Returns the context to its defaults and forgets its saved levels; handle, surface, origin and
// visible region stay.
void reset_dc(HDC dc) {
  Lock lock(gdi_mutex());
  DcObject* d = find_dc(dc);
  if (!d) return;
  drop_saved(*d, 0);
  set_state(*d, default_state(d->memory));
}

// Accepts window contexts only, as DeleteDC accepts memory contexts only, so neither can free the
// other's kind.
BOOL destroy_window_dc(HDC dc) {
  Lock lock(gdi_mutex());
  DcObject* d = find_dc(dc);
  if (!d || d->memory) return FALSE;
  free_dc(dc, *d);
  return TRUE;
}

void set_palette_realized_handler(PaletteRealizedHandler handler) {
  Lock lock(gdi_mutex());
  palette_handler() = std::move(handler);
}

FocusRectHandler& focus_rect_handler() {
  static FocusRectHandler handler;
  return handler;
}

void set_focus_rect_handler(FocusRectHandler handler) {
  Lock lock(gdi_mutex());
  focus_rect_handler() = std::move(handler);
}

// The handler is copied under the lock and called after that lock is released, so a slow handler,
// or one that waits on another thread, does not run inside it. An empty handler means no
// notification.
void notify_focus_rect(HDC dc, const Rect& screen_rect) {
  FocusRectHandler handler;
  {
    Lock lock(gdi_mutex());
    handler = focus_rect_handler();
  }
  if (handler) handler(dc, screen_rect);
}

// Copies the handler out first, for the same reason as notify_focus_rect.
void notify_palette_realized(HDC dc, HPALETTE palette) {
  PaletteRealizedHandler handler;
  {
    Lock lock(gdi_mutex());
    handler = palette_handler();
  }
  if (handler) handler(dc, palette);
}

// The pointer outlives the lock. For a memory context it belongs to the bitmap selected at the
// time of the call.
Surface* dc_surface(HDC dc) {
  Lock lock(gdi_mutex());
  DcObject* d = find_dc(dc);
  return d ? target_surface(*d) : nullptr;
}

}  // namespace orv::gdi

using namespace orv::gdi;

// Null is accepted, but any other handle must name a live context. Nothing is copied from it.
HDC CreateCompatibleDC(HDC dc) {
  Lock lock(gdi_mutex());
  if (dc && !find_dc(dc)) return nullptr;
  return new_dc(true, nullptr, POINT{}, Region{});
}

BOOL DeleteDC(HDC dc) {
  Lock lock(gdi_mutex());
  DcObject* d = find_dc(dc);
  if (!d || !d->memory) return FALSE;
  free_dc(dc, *d);
  return TRUE;
}

int SaveDC(HDC dc) {
  Lock lock(gdi_mutex());
  DcObject* d = find_dc(dc);
  if (!d) return 0;
  // The saved copy needs references of its own, since the current state may later let go of the
  // same objects. The level returned counts from 1, which leaves 0 for failure.
  retain_state(d->state);
  d->saved.push_back(d->state);
  return static_cast<int>(d->saved.size());
}

BOOL RestoreDC(HDC dc, int saved) {
  Lock lock(gdi_mutex());
  DcObject* d = find_dc(dc);
  if (!d) return FALSE;
  const int depth = static_cast<int>(d->saved.size());
  // Negative values count back from the newest level: at depth 3, -1 gives level 3 and -3 gives
  // level 1. -4 gives 0 and is refused, as is 0 itself.
  const int level = saved < 0 ? depth + saved + 1 : saved;
  if (level < 1 || level > depth) return FALSE;
  // Copied and retained before drop_saved, which removes this very entry and releases its
  // references.
  DcState restored = d->saved[static_cast<std::size_t>(level - 1)];
  retain_state(restored);
  // The restored level goes too: restoring level 2 of 3 leaves one.
  drop_saved(*d, static_cast<std::size_t>(level - 1));
  set_state(*d, std::move(restored));
  // `restored` has been moved from, but d->state names the same objects, so the extra reference is
  // given back through it.
  release_state(d->state);  // set_state took its own references
  return TRUE;
}

// The handle must be valid, but the answers are the same for every context. With 32-bit pixels
// there is no device palette, hence -1 colours and a palette size of 0.
int GetDeviceCaps(HDC dc, int index) {
  Lock lock(gdi_mutex());
  if (!find_dc(dc)) return 0;
  switch (index) {
    case HORZRES: return screen().width();
    case VERTRES: return screen().height();
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return RC_BITBLT | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case SIZEPALETTE: return 0;
    case NUMRESERVED: return 20;
    case COLORRES: return 24;
    default: return 0;
  }
}

namespace {

// Only for plain values: it neither counts references nor updates the clip, so selected objects
// and the clip region must not be set through it.
template <class T, class Field>
T exchange_field(HDC dc, Field DcState::*field, T value, T failure) {
  Lock lock(gdi_mutex());
  DcObject* d = find_dc(dc);
  if (!d) return failure;
  T previous = static_cast<T>(d->state.*field);
  d->state.*field = static_cast<Field>(value);
  return previous;
}

template <class T, class Field>
T read_field(HDC dc, Field DcState::*field, T failure) {
  Lock lock(gdi_mutex());
  DcObject* d = find_dc(dc);
  return d ? static_cast<T>(d->state.*field) : failure;
}

}  // namespace

COLORREF SetTextColor(HDC dc, COLORREF color) { return exchange_field(dc, &DcState::text_color, color, CLR_INVALID); }
COLORREF GetTextColor(HDC dc) { return read_field(dc, &DcState::text_color, CLR_INVALID); }
COLORREF SetBkColor(HDC dc, COLORREF color) { return exchange_field(dc, &DcState::bk_color, color, CLR_INVALID); }
COLORREF GetBkColor(HDC dc) { return read_field(dc, &DcState::bk_color, CLR_INVALID); }
int SetBkMode(HDC dc, int mode) {
  // Refused before the lookup, leaving the state as it was. 0 is not a valid mode, so it can stand
  // for failure.
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return exchange_field(dc, &DcState::bk_mode, mode, 0);
}
int GetBkMode(HDC dc) { return read_field(dc, &DcState::bk_mode, 0); }
UINT SetTextAlign(HDC dc, UINT align) { return exchange_field(dc, &DcState::text_align, align, 0xFFFFFFFFu); }
UINT GetTextAlign(HDC dc) { return read_field(dc, &DcState::text_align, 0xFFFFFFFFu); }
int SetROP2(HDC dc, int mode) {
  // The modes are consecutive numbers, so a range check covers them all.
  if (mode < R2_BLACK || mode > R2_WHITE) return 0;
  return exchange_field(dc, &DcState::rop2, mode, 0);
}
int GetROP2(HDC dc) { return read_field(dc, &DcState::rop2, 0); }
int SetStretchBltMode(HDC dc, int mode) {
  if (mode < BLACKONWHITE || mode > COLORONCOLOR) return 0;
  return exchange_field(dc, &DcState::stretch_mode, mode, 0);
}
int GetStretchBltMode(HDC dc) { return read_field(dc, &DcState::stretch_mode, 0); }

// ---- Clipping

namespace {

// The context's area in its own coordinates (what "no clip region" means).
Rect dc_extent(const DcObject& d) {
  const Surface* s = target_surface(d);
  if (!s) return {};
  if (d.memory) return s->bounds();
  // The visible region is in surface coordinates; taking the origin off gives the context's own.
  // With the origin at x = 100, 100 to 300 becomes 0 to 200.
  return d.visible.bounds().offset(-d.origin.x, -d.origin.y);
}

int clip_kind(const DcObject& d) { return d.effective_clip.kind(); }

}  // namespace

// A null region removes the clip. An unknown handle returns ERROR and leaves the current clip in
// place.
int SelectClipRgn(HDC dc, HRGN region) {
  Lock lock(gdi_mutex());
  DcObject* d = find_dc(dc);
  if (!d) return ERROR;
  if (!region) {
    d->state.clip.reset();
  } else {
    RegionObject* r = find_region(region);
    if (!r) return ERROR;
    d->state.clip = r->region;
  }
  update_clip(*d);
  return clip_kind(*d);
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  Lock lock(gdi_mutex());
  DcObject* d = find_dc(dc);
  if (!d) return ERROR;
  // With no clip set there is nothing to intersect, so the context's whole area stands in for it.
  Region clip = d->state.clip ? *d->state.clip : Region(dc_extent(*d));
  clip.intersect(Rect{left, top, right, bottom});
  d->state.clip = std::move(clip);
  update_clip(*d);
  return clip_kind(*d);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  Lock lock(gdi_mutex());
  DcObject* d = find_dc(dc);
  if (!d) return ERROR;
  // Subtracting needs a real region to cut from, so here too a missing clip becomes the whole area
  // first.
  Region clip = d->state.clip ? *d->state.clip : Region(dc_extent(*d));
  clip.subtract(Rect{left, top, right, bottom});
  d->state.clip = std::move(clip);
  update_clip(*d);
  return clip_kind(*d);
}

int GetClipBox(HDC dc, RECT* rect) {
  Lock lock(gdi_mutex());
  DcObject* d = find_dc(dc);
  if (!d || !rect) return ERROR;
  const Rect box = d->effective_clip.bounds().offset(-d->origin.x, -d->origin.y);
  *rect = RECT{box.left, box.top, box.right, box.bottom};
  // An empty clip reports all zeros; otherwise the offset by the origin would show up in the box.
  if (d->effective_clip.empty()) *rect = RECT{};
  return clip_kind(*d);
}

BOOL PtVisible(HDC dc, int x, int y) {
  Lock lock(gdi_mutex());
  DcObject* d = find_dc(dc);
  // The clip is in surface coordinates, so the point is moved there first.
  return d && d->effective_clip.contains(x + d->origin.x, y + d->origin.y) ? TRUE : FALSE;
}
