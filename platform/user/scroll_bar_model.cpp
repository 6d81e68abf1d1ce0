/*
 * Converts between scroll positions and pixels along a bar, with no drawing or stored state. A
 * layout is computed first from the bar's size and range, then used to hit-test a press or turn a
 * dragged thumb back into a position.
 */
#include "user/scroll_bar_model.h"

#include <algorithm>

namespace orv::user {

int thumb_lead(int track_start, int track_length, int thumb_length, int position, int max_position) {
  if (max_position <= 0) return track_start;
  // Multiplies before dividing to keep precision: track 16 long 68, thumb 16, position 25 of 100
  // gives 16 + 52 * 25 / 100 = 29.
  return track_start + (track_length - thumb_length) * std::clamp(position, 0, max_position) / max_position;
}

int position_for_lead(int track_start, int track_length, int thumb_length, int lead, int max_position) {
  const int room = track_length - thumb_length;
  if (room <= 0 || max_position <= 0) return 0;
  const int offset = std::clamp(lead - track_start, 0, room);
  // Adding half of room rounds to the nearest position: lead 29 in that track gives (1300 + 26) /
  // 52 = 25.
  return (offset * max_position + room / 2) / room;
}

BarLayout BarLayout::of(int length, int breadth, int minimum, int maximum, int position) {
  BarLayout l;
  l.length = length;
  l.breadth = breadth;
  // Arrows shrink to half the length on a short bar, so they never overlap: length 20, breadth 16
  // gives two of 10 and no track.
  l.arrow = std::max(0, std::min(breadth, length / 2));
  l.track_start = l.arrow;
  l.track_length = std::max(0, length - 2 * l.arrow);
  if (maximum > minimum && l.track_length >= breadth && breadth > 0) {
    l.thumb_length = breadth;
    l.thumb_lead = user::thumb_lead(l.track_start, l.track_length, l.thumb_length, position - minimum, maximum - minimum);
  }
  return l;
}

BarPart BarLayout::part_at(int along) const {
  if (along < 0 || along >= length) return BarPart::none;
  if (along < arrow) return BarPart::less_arrow;
  if (along >= length - arrow) return BarPart::more_arrow;
  if (thumb_length == 0) return BarPart::none;
  if (along < thumb_lead) return BarPart::less_page;
  if (along >= thumb_lead + thumb_length) return BarPart::more_page;
  return BarPart::thumb;
}

int BarLayout::position_at(int lead, int minimum, int maximum) const {
  return minimum + position_for_lead(track_start, track_length, thumb_length, lead, maximum - minimum);
}

WORD scroll_code(BarPart part) {
  switch (part) {
    case BarPart::less_arrow: return SB_LINEUP;
    case BarPart::more_arrow: return SB_LINEDOWN;
    case BarPart::less_page: return SB_PAGEUP;
    case BarPart::more_page: return SB_PAGEDOWN;
    // Zero can't mean "none" here, because SB_LINEUP is 0.
    default: return 0xFFFF;
  }
}

}  // namespace orv::user
