// Resources of any type found by type and name, loaded into a global block and locked.
#include <gtest/gtest.h>
#include <platform/gdi.h>
#include <platform/resource_data.h>
#include <platform/resources.h>

#include <cstring>
#include <string>

namespace {

// Both modules register with this same string table, and the data lookups never read it.
const orv::resources::StringEntry kNoStrings[] = {{1, ""}};

TEST(ResourceData, FoundByNumberOrNameIgnoringCaseAndLoadedAsACopy) {
  const HINSTANCE a = orv::resources::register_module("DataLibA", kNoStrings);
  const HINSTANCE b = orv::resources::register_module("DataLibB", kNoStrings);
  const std::uint8_t film[] = {'Z', '&', 'Q', 'F', 'L', 'M', 0, 7};
  const std::uint8_t other[] = {1, 2, 3};
  ASSERT_TRUE(orv::resources::register_data(a, "ANIMATION", MAKEINTRESOURCE(1), film));
  // Swaps the forms used just before: here the type is a number and the name a string, while the
  // first entry has a string type and a numeric name.
  ASSERT_TRUE(orv::resources::register_data(a, MAKEINTRESOURCE(300), "Intro", other));
  EXPECT_FALSE(orv::resources::register_data(a, nullptr, "x", other));

  struct Row {
    HINSTANCE instance;
    LPCSTR name;
    LPCSTR type;
    std::size_t size;  // 0: not found
  };
  // A "#" followed by digits means the number, so "#1" finds the entry registered as
  // MAKEINTRESOURCE(1), and "#300" matches the numeric type 300.
  const Row rows[] = {
      {a, MAKEINTRESOURCE(1), "ANIMATION", sizeof film},
      {a, "#1", "animation", sizeof film},
      {a, "intro", "#300", sizeof other},
      {a, MAKEINTRESOURCE(2), "ANIMATION", 0},
      {a, MAKEINTRESOURCE(1), "BITMAP", 0},
      {b, MAKEINTRESOURCE(1), "ANIMATION", 0},  // another module's
  };
  for (const Row& row : rows) {
    // FindResource takes the name before the type, the reverse of register_data.
    const HRSRC found = FindResource(row.instance, row.name, row.type);
    EXPECT_EQ(found != nullptr, row.size != 0) << row.size;
    if (!found) continue;
    EXPECT_EQ(SizeofResource(row.instance, found), row.size);
    EXPECT_EQ(LoadResource(b, found), nullptr);  // the handle belongs to its module
    const HGLOBAL loaded = LoadResource(row.instance, found);
    const auto* bytes = static_cast<const std::uint8_t*>(LockResource(loaded));
    ASSERT_NE(bytes, nullptr);
    // The two arrays differ in length, 8 and 3 bytes, so the size is enough to tell which contents
    // to expect.
    EXPECT_EQ(std::memcmp(bytes, row.size == sizeof film ? film : other, row.size), 0);
    UnlockResource(loaded);
    // FreeResource returns FALSE on success. The second call returns TRUE because the handle is no
    // longer valid.
    EXPECT_FALSE(FreeResource(loaded));
    EXPECT_TRUE(FreeResource(loaded));  // already freed
  }
}

}  // namespace
