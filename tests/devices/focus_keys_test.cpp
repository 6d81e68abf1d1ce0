/*
 * Feeds short key sequences to a filter that has just been told of a focus gain, and checks event
 * by event which ones it reports as made up.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/focus_keys.h"

namespace {

using orv::host::FocusKeyFilter;

constexpr int kAlt = 226;
constexpr int kReturn = 40;

FocusKeyFilter::Key press(int scancode, bool modifier, std::uint32_t ms, bool released_at_once = false) {
  return FocusKeyFilter::Key{true, false, scancode, modifier, ms, released_at_once};
}
FocusKeyFilter::Key release(int scancode, bool modifier, std::uint32_t ms) {
  return FocusKeyFilter::Key{false, false, scancode, modifier, ms, false};
}

TEST(FocusKeyFilter, LeavesOutOnlyTheKeysAFocusChangeMadeUp) {
  struct Case {
    const char* name;
    std::vector<FocusKeyFilter::Key> keys;  // after a focus gain at 100 ms
    std::vector<bool> left_out;
  };
  // Time, modifier and the released-at-once flag count together. A flagged Alt 10 ms after the
  // gain is left out, but an unflagged one at 17 ms is kept, as are a flagged Return at 10 ms and
  // a flagged Alt 300 ms after. A release follows its press: the one at 180 ms goes because the
  // press at 100 ms did.
  const Case cases[] = {
      {"a key held from another window, pressed with the focus gain",
       {press(kAlt, true, 100), release(kAlt, true, 180)}, {true, true}},
      {"a modifier reported late, pressed and released in one instant",
       {press(kAlt, true, 110, true), release(kAlt, true, 110)}, {true, true}},
      {"the user's Alt soon after the focus came", {press(kAlt, true, 117), release(kAlt, true, 141)}, {false, false}},
      {"a key other than a modifier, soon after", {press(kReturn, false, 110, true), release(kReturn, false, 110)},
       {false, false}},
      {"a late modifier long after the focus came", {press(kAlt, true, 400, true), release(kAlt, true, 400)},
       {false, false}},
      {"a held key repeating", {FocusKeyFilter::Key{true, true, kReturn, false, 100, false}}, {false}},
  };
  for (const Case& c : cases) {
    // A new filter for each case, so that no press is remembered from the case before.
    FocusKeyFilter filter;
    filter.focus_gained(100);
    for (std::size_t i = 0; i < c.keys.size(); ++i) EXPECT_EQ(filter.made_up(c.keys[i]), c.left_out[i]) << c.name << ", key " << i;
  }
}

}  // namespace
