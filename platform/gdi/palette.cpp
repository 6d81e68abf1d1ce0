// Logical palettes on a true-colour surface: colour tables that contexts look indices up in.
#include <cstddef>
#include <cstring>

#include "gdi/gdi_internal.h"

namespace orv::gdi {
namespace {

// CreatePalette refuses a LOGPALETTE with any other version.
constexpr WORD kPaletteVersion = 0x300;
constexpr UINT kMaxEntries = 65535;

PALETTEENTRY read_entry(const PALETTEENTRY* entries, UINT i) {
  // The caller's array runs past the declared length: read it as bytes.
  PALETTEENTRY e;
  // The offset is computed in bytes and the entry copied out, so the source needs no particular
  // alignment.
  std::memcpy(&e, reinterpret_cast<const unsigned char*>(entries) + static_cast<std::size_t>(i) * sizeof(PALETTEENTRY),
              sizeof e);
  return e;
}

// Entries [start, start + count) clipped to the palette; returns the number affected.
UINT clamp_range(const PaletteObject& p, UINT start, UINT count) {
  const auto size = static_cast<UINT>(p.entries.size());
  if (start >= size) return 0;
  // Comparing with size - start avoids adding start and count, which could wrap around. With 256
  // entries, start 250 and count 10 gives 6.
  return count < size - start ? count : size - start;
}

}  // namespace
}  // namespace orv::gdi

using namespace orv::gdi;

HPALETTE CreatePalette(const LOGPALETTE* logical) {
  if (!logical || logical->palVersion != kPaletteVersion || logical->palNumEntries == 0) return nullptr;
  Lock lock(gdi_mutex());
  auto palette = std::make_unique<PaletteObject>();
  // The entries begin at palPalEntry inside the caller's block. They are copied into the object,
  // so the caller may free the block afterwards.
  const auto* first = reinterpret_cast<const PALETTEENTRY*>(reinterpret_cast<const unsigned char*>(logical) +
                                                            offsetof(LOGPALETTE, palPalEntry));
  palette->entries.resize(logical->palNumEntries);
  for (UINT i = 0; i < logical->palNumEntries; ++i) palette->entries[i] = read_entry(first, i);
  return reinterpret_cast<HPALETTE>(add_object(std::move(palette)));
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL force_background) {
  Lock lock(gdi_mutex());
  DcObject* d = find_dc(dc);
  if (!d || !find_palette(palette)) return nullptr;
  HPALETTE previous = d->state.palette;
  // The new palette is retained before the old one is released, so selecting the same palette
  // again cannot drop its count to zero in between.
  retain(palette);
  d->state.palette = palette;
  // RealizePalette reads this flag and sends no notification for a palette selected as background.
  d->state.palette_background = force_background != FALSE;
  release(previous);
  return previous;
}

UINT RealizePalette(HDC dc) {
  HPALETTE palette = nullptr;
  bool notify = false;
  UINT mapped = 0;
  {
    // What is needed later is copied out under the lock. The block then ends, so this function's
    // lock is gone before the notification runs and the palette pointer is not used outside it.
    Lock lock(gdi_mutex());
    DcObject* d = find_dc(dc);
    if (!d) return 0;
    const PaletteObject* p = selected_palette(*d);
    if (!p || p->stock) return 0;
    // Every entry maps onto a colour of its own: a true-colour screen has room for all.
    mapped = static_cast<UINT>(p->entries.size());
    palette = d->state.palette;
    // Memory contexts and background selections realize silently.
    notify = !d->memory && !d->state.palette_background;
  }
  if (notify) notify_palette_realized(dc, palette);
  return mapped;
}

UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
  if (!entries) return 0;
  Lock lock(gdi_mutex());
  PaletteObject* p = find_palette(palette);
  if (!p || p->stock) return 0;
  // The range is cut to the palette's size, never growing it, and entries[0] goes to position
  // start. The return value may be less than count, and is 0 when start is past the end.
  const UINT n = clamp_range(*p, start, count);
  for (UINT i = 0; i < n; ++i) p->entries[start + i] = read_entry(entries, i);
  return n;
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
  Lock lock(gdi_mutex());
  PaletteObject* p = find_palette(palette);
  if (!p) return 0;
  // Without a buffer the answer is the total number of entries, whatever start and count say.
  if (!entries) return static_cast<UINT>(p->entries.size());
  const UINT n = clamp_range(*p, start, count);
  for (UINT i = 0; i < n; ++i) {
    std::memcpy(reinterpret_cast<unsigned char*>(entries) + static_cast<std::size_t>(i) * sizeof(PALETTEENTRY),
                &p->entries[start + i], sizeof(PALETTEENTRY));
  }
  return n;
}

BOOL AnimatePalette(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
  if (!entries) return FALSE;
  Lock lock(gdi_mutex());
  PaletteObject* p = find_palette(palette);
  if (!p || p->stock) return FALSE;
  const UINT n = clamp_range(*p, start, count);
  // Only entries created as PC_RESERVED may be animated.
  for (UINT i = 0; i < n; ++i) {
    PALETTEENTRY& e = p->entries[start + i];
    // The whole entry is replaced, flags included, so it can be animated again only if the new
    // entry carries PC_RESERVED too.
    if (e.peFlags & PC_RESERVED) e = read_entry(entries, i);
  }
  // Success means the palette was usable; it is TRUE even if the range was empty or no entry was
  // reserved.
  return TRUE;
}

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color) {
  Lock lock(gdi_mutex());
  PaletteObject* p = find_palette(palette);
  if (!p) return CLR_INVALID;
  UINT best = 0;
  // Negative means no entry has been looked at yet, so the first one is always taken.
  long best_distance = -1;
  for (UINT i = 0; i < p->entries.size() && i < kMaxEntries; ++i) {
    const PALETTEENTRY& e = p->entries[i];
    const long dr = static_cast<long>(e.peRed) - GetRValue(color);
    const long dg = static_cast<long>(e.peGreen) - GetGValue(color);
    const long db = static_cast<long>(e.peBlue) - GetBValue(color);
    const long distance = dr * dr + dg * dg + db * db;
    // The strict comparison keeps the lowest index on a tie. For 200, 200, 200 in the default
    // palette, entry 7 (192, 192, 192) wins with 3 * 64 = 192, ahead of entry 8 (192, 220, 192)
    // with 528.
    if (best_distance < 0 || distance < best_distance) {
      best = i;
      best_distance = distance;
    }
  }
  return best;
}

COLORREF GetNearestColor(HDC dc, COLORREF color) {
  Lock lock(gdi_mutex());
  DcObject* d = find_dc(dc);
  if (!d) return CLR_INVALID;
  // The colour is resolved as the context would resolve it, then turned back into a COLORREF.
  return colorref_of(resolve_color(*d, color));
}
