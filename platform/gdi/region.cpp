// Regions as lists of disjoint rectangles, and the region calls.
#include <algorithm>

#include "gdi/gdi_internal.h"

namespace orv::gdi {
namespace {

// The parts of `a` outside `b` (at most four rectangles).
void subtract_into(const Rect& a, const Rect& b, std::vector<Rect>& out) {
  // The top and bottom strips take the full width of `a`; the side strips take only the height of
  // the overlap, so the pieces never overlap. For a = {0,0,10,10} and b = {2,3,5,6} they are
  // {0,0,10,3}, {0,6,10,10}, {0,3,2,6} and {5,3,10,6}.
  const Rect overlap = a.intersect(b);
  if (overlap.empty()) {
    out.push_back(a);
    return;
  }
  if (a.top < overlap.top) out.push_back({a.left, a.top, a.right, overlap.top});
  if (overlap.bottom < a.bottom) out.push_back({a.left, overlap.bottom, a.right, a.bottom});
  if (a.left < overlap.left) out.push_back({a.left, overlap.top, overlap.left, overlap.bottom});
  if (overlap.right < a.right) out.push_back({overlap.right, overlap.top, a.right, overlap.bottom});
}

}  // namespace

// An empty rectangle is not stored, so a region without pixels has an empty list.
Region::Region(const Rect& r) {
  if (!r.empty()) rects_.push_back(r);
}

// Starts from the first rectangle, not from a zero one, so the origin is not pulled into the box.
Rect Region::bounds() const {
  if (rects_.empty()) return {};
  Rect b = rects_.front();
  for (const Rect& r : rects_) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

bool Region::contains(int x, int y) const {
  return std::any_of(rects_.begin(), rects_.end(), [&](const Rect& r) { return r.contains(x, y); });
}

// The list may cut one plain rectangle into several pieces, so its length cannot decide.
// {0,0,5,10} with {5,0,10,10} covers its whole bounding box and is a SIMPLEREGION.
int Region::kind() const {
  if (rects_.empty()) return NULLREGION;
  return Region(bounds()).same_pixels(*this) ? SIMPLEREGION : COMPLEXREGION;
}

// Two regions are equal when neither has a pixel outside the other, however each is cut up. The
// subtraction works on copies and leaves both operands as they were.
bool Region::same_pixels(const Region& other) const {
  Region a = *this;
  Region b = other;
  return a.subtract(other).empty() && b.subtract(*this).empty();
}

Region& Region::intersect(const Rect& r) {
  std::vector<Rect> out;
  for (const Rect& mine : rects_) {
    const Rect i = mine.intersect(r);
    if (!i.empty()) out.push_back(i);
  }
  rects_ = std::move(out);
  return *this;
}

// Both lists are disjoint, so the pairwise overlaps are disjoint too and need no further cleaning.
Region& Region::intersect(const Region& other) {
  std::vector<Rect> out;
  for (const Rect& mine : rects_) {
    for (const Rect& theirs : other.rects_) {
      const Rect i = mine.intersect(theirs);
      if (!i.empty()) out.push_back(i);
    }
  }
  rects_ = std::move(out);
  return *this;
}

Region& Region::subtract(const Rect& r) {
  if (r.empty()) return *this;
  std::vector<Rect> out;
  for (const Rect& mine : rects_) subtract_into(mine, r, out);
  rects_ = std::move(out);
  return *this;
}

Region& Region::subtract(const Region& other) {
  for (const Rect& r : other.rects_) subtract(r);
  return *this;
}

// Appends only the part of `r` not yet covered, which keeps the list disjoint: {0,0,4,4} united
// with {2,0,6,4} gains {4,0,6,4}. Neighbours are not merged, so the list can grow with each call.
Region& Region::unite(const Rect& r) {
  if (r.empty()) return *this;
  Region added(r);
  added.subtract(*this);
  rects_.insert(rects_.end(), added.rects_.begin(), added.rects_.end());
  return *this;
}

Region& Region::unite(const Region& other) {
  for (const Rect& r : other.rects_) unite(r);
  return *this;
}

// What only `other` covers must be taken before this region is reduced; afterwards the shared
// pixels would count as missing here and come back. The two remainders cannot overlap, so they are
// simply joined.
Region& Region::exclusive_or(const Region& other) {
  Region theirs = other;
  theirs.subtract(*this);
  subtract(other);
  rects_.insert(rects_.end(), theirs.rects_.begin(), theirs.rects_.end());
  return *this;
}

Region& Region::offset(int dx, int dy) {
  for (Rect& r : rects_) r = r.offset(dx, dy);
  return *this;
}

}  // namespace orv::gdi

using namespace orv::gdi;

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  Lock lock(gdi_mutex());
  auto region = std::make_unique<RegionObject>();
  // The old calls accept the corners in either order.
  region->region = Region(Rect{std::min(left, right), std::min(top, bottom), std::max(left, right),
                               std::max(top, bottom)});
  return reinterpret_cast<HRGN>(add_object(std::move(region)));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  if (!rect) return nullptr;
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
  Lock lock(gdi_mutex());
  RegionObject* d = find_region(dest);
  RegionObject* ra = find_region(a);
  // RGN_COPY ignores `b`; standing in `ra` lets the null test below serve every mode.
  RegionObject* rb = mode == RGN_COPY ? ra : find_region(b);
  if (!d || !ra || !rb) return ERROR;
  // The result is built in a copy because `dest` may be the same region as `a` or `b`, whose list
  // must stay intact while it is walked. An unknown mode also leaves `dest` untouched.
  Region result = ra->region;
  switch (mode) {
    case RGN_AND: result.intersect(rb->region); break;
    case RGN_OR: result.unite(rb->region); break;
    case RGN_XOR: result.exclusive_or(rb->region); break;
    case RGN_DIFF: result.subtract(rb->region); break;
    case RGN_COPY: break;
    default: return ERROR;
  }
  d->region = std::move(result);
  return d->region.kind();
}

namespace orv::gdi {

// Returns a copy taken under the lock, so the caller can use it after the lock is gone. An unknown
// handle gives nullopt, which differs from a region that is merely empty.
std::optional<Region> region_pixels(HRGN region) {
  Lock lock(gdi_mutex());
  RegionObject* r = find_region(region);
  if (!r) return std::nullopt;
  return r->region;
}

}  // namespace orv::gdi

int OffsetRgn(HRGN region, int dx, int dy) {
  Lock lock(gdi_mutex());
  RegionObject* r = find_region(region);
  if (!r) return ERROR;
  r->region.offset(dx, dy);
  return r->region.kind();
}

int GetRgnBox(HRGN region, RECT* rect) {
  Lock lock(gdi_mutex());
  RegionObject* r = find_region(region);
  if (!r || !rect) return ERROR;
  const Rect b = r->region.bounds();
  *rect = RECT{b.left, b.top, b.right, b.bottom};
  return r->region.kind();
}

BOOL PtInRegion(HRGN region, int x, int y) {
  Lock lock(gdi_mutex());
  RegionObject* r = find_region(region);
  return r && r->region.contains(x, y) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN a, HRGN b) {
  Lock lock(gdi_mutex());
  RegionObject* ra = find_region(a);
  RegionObject* rb = find_region(b);
  if (!ra || !rb) return ERROR;
  return ra->region.same_pixels(rb->region) ? TRUE : FALSE;
}
