/*
 * Pins down how the framework's collections order, grow, search and above all own their items.
 * Counted keeps a tally of live instances, which CollectionTest resets before each of its tests
 * and checks afterwards. An accepted item belongs to the collection and is destroyed with it; a
 * refused one stays with the caller, so the insert loops dispose of it themselves.
 */
#include <gtest/gtest.h>
#include <platform/framework.h>

#include <string>
#include <vector>

namespace orv::framework {
namespace {

// Counts its live instances, so that freeing and not freeing can be told apart.
struct Counted {
  // Shared by all tests in the program, hence the reset in SetUp.
  static inline int alive = 0;
  int value;
  explicit Counted(int v) : value(v) { ++alive; }
  ~Counted() { --alive; }
};

std::vector<int> values(const TCollectionOf<Counted>& c) {
  std::vector<int> out;
  c.ForEach([&](Counted* item) { out.push_back(item->value); });
  return out;
}

class CollectionTest : public ::testing::Test {
 protected:
  void SetUp() override { Counted::alive = 0; }
  // The test body's local collections are gone by now, so their destructors must have freed what
  // was left. A positive count means a leak, a negative one a second delete.
  void TearDown() override { EXPECT_EQ(Counted::alive, 0) << "items leaked or freed twice"; }
};

TEST_F(CollectionTest, InsertsAtPositionsAndRefusesIndexesOutsideTheList) {
  TCollection<Counted> c(4, 4);
  EXPECT_TRUE(c.Insert(new Counted(1)));
  EXPECT_TRUE(c.AtInsert(0, new Counted(0)));
  EXPECT_TRUE(c.AtInsert(2, new Counted(3)));  // at Count: the end
  // Index 2 now holds 3, which moves up to make room for 2.
  EXPECT_TRUE(c.AtInsert(2, new Counted(2)));
  EXPECT_EQ(values(c), (std::vector<int>{0, 1, 2, 3}));

  // Lives on the stack, so each call below must refuse it: a collection that took it would later
  // delete it.
  Counted stray(9);
  EXPECT_FALSE(c.AtInsert(5, &stray));
  EXPECT_FALSE(c.AtInsert(-1, &stray));
  // With four items, AtPut stops at index 3, whereas AtInsert also takes 4, the place after the
  // last.
  EXPECT_FALSE(c.AtPut(4, &stray));
  EXPECT_EQ(c.Count(), 4);
  EXPECT_EQ(c.At(-1), nullptr);
  EXPECT_EQ(c.At(4), nullptr);
  EXPECT_EQ(c.At(3)->value, 3);
  c.AtDelete(7);  // nothing to delete
  c.AtFree(-2);
  EXPECT_EQ(c.Count(), 4);
}

TEST_F(CollectionTest, DeleteKeepsTheItemFreeReleasesIt) {
  TCollection<Counted> c;
  auto* kept = new Counted(1);
  auto* freed = new Counted(2);
  c.Insert(kept);
  c.Insert(freed);
  c.Insert(new Counted(3));
  EXPECT_EQ(c.IndexOf(freed), 1);

  c.Delete(kept);
  EXPECT_EQ(Counted::alive, 3);  // still the caller's
  EXPECT_EQ(c.IndexOf(kept), -1);
  c.Free(freed);
  EXPECT_EQ(Counted::alive, 2);
  EXPECT_EQ(values(c), (std::vector<int>{3}));
  // Delete handed the item back, so the test has to destroy it or TearDown would count one alive.
  delete kept;

  c.Insert(new Counted(4));
  c.FreeAll();
  EXPECT_EQ(c.Count(), 0);
  // Checked while the collection still exists, so the credit goes to FreeAll and not to the
  // destructor.
  EXPECT_EQ(Counted::alive, 0);
}

TEST_F(CollectionTest, GrowsByDeltaAndRefusesItemsWhenItMayNotGrow) {
  struct Case {
    int limit, delta, inserts;
    int count, final_limit;
  };
  // With limit 2 and delta 3, the third insert raises the limit to 5 and the sixth to 8. A delta
  // of 0 fixes the limit for good.
  const Case cases[] = {
      {2, 3, 3, 3, 5},  // full at 2: one step of 3
      {2, 3, 6, 6, 8},  // two steps
      {2, 0, 3, 2, 2},  // may not grow: the third is refused
      {0, 1, 2, 2, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "limit " << k.limit << " delta " << k.delta << " inserts " << k.inserts);
    TCollection<Counted> c(k.limit, k.delta);
    for (int i = 0; i < k.inserts; ++i) {
      auto* item = new Counted(i);
      if (!c.Insert(item)) delete item;
    }
    EXPECT_EQ(c.Count(), k.count);
    EXPECT_EQ(c.Limit(), k.final_limit);
  }
}

TEST_F(CollectionTest, ForEachFirstThatAndLastThatVisitInOrder) {
  TCollection<Counted> c;
  for (int v : {5, 8, 3, 8, 1}) c.Insert(new Counted(v));
  EXPECT_EQ(values(c), (std::vector<int>{5, 8, 3, 8, 1}));
  Counted* first = c.FirstThat([](Counted* i) { return i->value == 8; });
  Counted* last = c.LastThat([](Counted* i) { return i->value == 8; });
  EXPECT_EQ(c.IndexOf(first), 1);
  EXPECT_EQ(c.IndexOf(last), 3);
  EXPECT_EQ(c.FirstThat([](Counted* i) { return i->value > 100; }), nullptr);
}

// The installer's file entries: sorted by disk, and among entries of one disk the one read later
// comes first.
struct Entry {
  int disk;
  std::string name;
};

class ByDisk : public TSortedCollectionOf<Entry> {
 public:
  using TSortedCollectionOf<Entry>::TSortedCollectionOf;
  // Only the sign and zero matter. The name takes no part, so entries of one disk count as equal
  // whatever they are called.
  int Compare(const Entry& a, const Entry& b) const override { return a.disk - b.disk; }
};

std::string order_of(const ByDisk& c) {
  std::string out;
  c.ForEach([&](Entry* e) { out += (out.empty() ? "" : " ") + e->name; });
  return out;
}

TEST(SortedCollectionTest, KeepsCompareOrderWithAndWithoutDuplicates) {
  struct Case {
    bool duplicates;
    std::vector<Entry> read;
    std::string order;
  };
  // In the first case a newcomer goes in front of its equals: a, then b a, b c a, d b c a, d b c a
  // e, and finally d b f c a e. Without duplicates the first entry of a disk stays, and c and d
  // are refused.
  const Case cases[] = {
      {true, {{2, "a"}, {1, "b"}, {2, "c"}, {1, "d"}, {3, "e"}, {2, "f"}}, "d b f c a e"},
      {true, {{1, "a"}, {1, "b"}, {1, "c"}}, "c b a"},
      {false, {{2, "a"}, {1, "b"}, {2, "c"}, {1, "d"}, {3, "e"}}, "b a e"},  // equal keys refused
      {false, {}, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.order);
    ByDisk c(4, 4);
    c.Duplicates = k.duplicates;
    for (const Entry& e : k.read) {
      auto* item = new Entry(e);
      if (!c.Insert(item)) delete item;
    }
    EXPECT_EQ(order_of(c), k.order);
  }
}

TEST(SortedCollectionTest, SearchAndIndexOfFindTheExactItemAmongEqualOnes) {
  ByDisk c;
  c.Duplicates = true;
  auto* older = new Entry{2, "older"};
  auto* newer = new Entry{2, "newer"};
  c.Insert(new Entry{1, "x"});
  c.Insert(older);
  c.Insert(newer);
  c.Insert(new Entry{3, "y"});

  int index = -1;
  // Search compares by disk alone, so the key needs no name. On a miss it still sets the index, to
  // the place where the key would go: 0 before everything, 4 after the last of four.
  EXPECT_TRUE(c.Search(Entry{2, ""}, index));
  EXPECT_EQ(index, 1);  // the first of the equal ones
  EXPECT_FALSE(c.Search(Entry{0, ""}, index));
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(c.Search(Entry{9, ""}, index));
  EXPECT_EQ(index, 4);
  EXPECT_EQ(c.IndexOf(newer), 1);
  EXPECT_EQ(c.IndexOf(older), 2);
  Entry absent{2, "absent"};
  // Equal under Compare but a different object: IndexOf goes by address.
  EXPECT_EQ(c.IndexOf(&absent), -1);
}

TEST(StringCollectionTest, SortedByBytesWithoutDuplicatesAndFreesItsCopies) {
  TStrCollection names(2, 2);
  for (const char* s : {"pear", "Apple", "apple", "pear", "fig"}) {
    char* copy = StrNew(s);
    // The second "pear" is refused, so its copy is still the test's to release.
    if (!names.Insert(copy)) StrDispose(copy);
  }
  std::vector<std::string> got;
  names.ForEach([&](char* s) { got.emplace_back(s); });
  // Byte order puts the capital A (41 hex) before the small a (61 hex), and the two spellings
  // count as different strings.
  EXPECT_EQ(got, (std::vector<std::string>{"Apple", "apple", "fig", "pear"}));
  int index = -1;
  // The key is passed as a reference to its first character.
  EXPECT_TRUE(names.Search(*"fig", index));
  EXPECT_EQ(index, 2);

  TPCharCollection list;
  list.Insert(StrNew("file^C:\\A.MID"));
  list.Insert(StrNew(std::string_view("cdaudio^3")));
  // This list keeps insertion order: the "file" string is at 0, though sorting would put "cdaudio"
  // there.
  list.AtFree(0);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_STREQ(list.At(0), "cdaudio^3");
  EXPECT_EQ(StrNew(static_cast<const char*>(nullptr)), nullptr);
}

}  // namespace
}  // namespace orv::framework
