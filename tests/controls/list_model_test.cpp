/*
 * Checks ListModel, the entries, selection and top index of a list, without creating a window.
 * Entries go in through add(), which finds the place in a sorted list, or insert(), which takes
 * the index given. The selection and the top index are positions, so the tests change the entries
 * around them and check that both are moved, dropped or clamped to match.
 */
#include "controls/list_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv::controls {
namespace {

std::vector<std::string> texts(const ListModel& m) {
  std::vector<std::string> out;
  for (int i = 0; i < m.count(); ++i) out.push_back(m.at(i).text);
  return out;
}

TEST(ListModel, SortedListPlacesEntriesIgnoringCaseAndKeepsEqualOnesInOrder) {
  ListModel m(/*sorted=*/true, /*has_strings=*/true);
  EXPECT_EQ(m.add({"beta", 1}), 0);
  EXPECT_EQ(m.add({"Alpha", 2}), 0);
  EXPECT_EQ(m.add({"gamma", 3}), 2);
  EXPECT_EQ(m.add({"ALPHA", 4}), 1);  // after the equal "Alpha"
  EXPECT_EQ(texts(m), (std::vector<std::string>{"Alpha", "ALPHA", "beta", "gamma"}));
  EXPECT_EQ(m.at(1).data, 4u);
  // Inserting by index never sorts, even in a sorted list.
  EXPECT_EQ(m.insert(0, {"zulu", 5}), 0);
  // Index -1 appends: five entries are present, so the new one gets index 5. Index 9 lies past the
  // end and adds nothing.
  EXPECT_EQ(m.insert(-1, {"aaa", 6}), 5);
  EXPECT_EQ(m.insert(9, {"past", 7}), -1);
  EXPECT_EQ(m.at(0).text, "zulu");
}

TEST(ListModel, SortedListWithoutStringsUsesTheOwnersOrder) {
  ListModel m(true, false);
  // The order has to be set before the first add(), since each entry is placed as it arrives.
  m.set_compare([](const ListItem& a, int, const ListItem& b, int) {
    return a.data < b.data ? -1 : (a.data > b.data ? 1 : 0);
  });
  for (ULONG_PTR v : {30u, 10u, 20u}) m.add({"", v});
  EXPECT_EQ(m.at(0).data, 10u);
  EXPECT_EQ(m.at(1).data, 20u);
  EXPECT_EQ(m.at(2).data, 30u);
  EXPECT_EQ(m.find_data(-1, 20u), 1);
  EXPECT_EQ(m.find_data(-1, 99u), -1);
}

TEST(ListModel, SelectionFollowsInsertsAndIsDroppedWithItsEntry) {
  ListModel m(false, true);
  for (const char* t : {"a", "b", "c", "d"}) m.add({t, 0});
  ASSERT_TRUE(m.select(2));  // "c"
  // "c" moves from 2 to 3 as an entry goes in before it, and back to 2 when that entry is removed.
  m.insert(0, {"new", 0});
  EXPECT_EQ(m.selection(), 3);
  m.remove(0);
  EXPECT_EQ(m.selection(), 2);
  m.remove(3);  // after the selection
  EXPECT_EQ(m.selection(), 2);
  m.remove(2);  // the selected entry itself
  EXPECT_EQ(m.selection(), -1);
  EXPECT_FALSE(m.remove(7).has_value());
  EXPECT_FALSE(m.select(5));
  EXPECT_EQ(m.selection(), -1);
  // clear() hands back the entries it removes: five were added and three removed, leaving "a" and
  // "b".
  auto gone = m.clear();
  EXPECT_EQ(gone.size(), 2u);
  EXPECT_EQ(m.count(), 0);
}

TEST(ListModel, FindSearchesAfterTheStartAndWrapsAround) {
  ListModel m(false, true);
  for (const char* t : {"song1.mid", "readme", "SONG2.MID", "song"}) m.add({t, 0});
  struct Row {
    int start;
    const char* text;
    bool exact;
    int expected;
  };
  // The search begins after start and wraps: from 3, the last entry, "song" is found at 0. Without
  // exact a prefix is enough, so an empty text matches the first entry. A start of 99 is past the
  // end and searches from the top.
  const Row rows[] = {
      {-1, "song", false, 0},   {0, "song", false, 2},    {2, "song", false, 3},  {3, "song", false, 0},
      {-1, "SONG", true, 3},    {-1, "song2.mid", true, 2}, {-1, "x", false, -1}, {-1, "", false, 0},
      {99, "read", false, 1},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(m.find(r.start, r.text, r.exact), r.expected) << r.start << " " << r.text << " " << r.exact;
  }
}

TEST(ListModel, TopIndexStaysWithinTheEntries) {
  ListModel m(false, true);
  m.set_top(3);
  EXPECT_EQ(m.top(), 0);
  for (int i = 0; i < 5; ++i) m.add({std::to_string(i), 0});
  m.set_top(3);
  EXPECT_EQ(m.top(), 3);
  m.set_top(10);
  EXPECT_EQ(m.top(), 4);
  // Removing the last entry leaves indexes 0 to 3, so a top index of 4 has to come down with it.
  m.remove(4);
  EXPECT_EQ(m.top(), 3);
}

}  // namespace
}  // namespace orv::controls
