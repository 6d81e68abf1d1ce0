// A scroll bar along its long side, whoever draws it: the "SCROLLBAR" control in its client area,
// or a window's own WS_VSCROLL/WS_HSCROLL bar in its frame. Arrow boxes at both ends, the track
// between them, a square thumb in the track for a position in a range.
#pragma once

#include <platform/controls.h>
#include <platform/user.h>

namespace orv::user {

enum class BarPart { none, less_arrow, less_page, thumb, more_page, more_arrow };

// Where a thumb `thumb_length` long begins for `position` in 0..max_position, and the position
// whose thumb begins nearest to `lead`.
int thumb_lead(int track_start, int track_length, int thumb_length, int position, int max_position);
int position_for_lead(int track_start, int track_length, int thumb_length, int lead, int max_position);

struct BarLayout {
  int length = 0;
  int breadth = 0;
  int arrow = 0;
  int track_start = 0;
  int track_length = 0;
  int thumb_lead = 0;
  int thumb_length = 0;  // 0: no thumb (empty range, or no room)

  // A bar `length` long and `breadth` across showing `position` of [minimum, maximum].
  static BarLayout of(int length, int breadth, int minimum, int maximum, int position);
  // The part at distance `along` from the bar's start.
  BarPart part_at(int along) const;
  // The position in [minimum, maximum] of a thumb dragged to begin at `lead`.
  int position_at(int lead, int minimum, int maximum) const;
};

// The WM_VSCROLL/WM_HSCROLL code a press on an arrow or beside the thumb gives (0xFFFF: none).
WORD scroll_code(BarPart part);

}  // namespace orv::user
