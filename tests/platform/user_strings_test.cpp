/*
 * Checks string tables registered per module: how a string is cut to the caller's buffer, how bad
 * arguments are refused, how repeated registration merges tables, and how a failure report turns
 * two string ids into a beep and a message box. A module handle from register_module is the key
 * for each lookup, and the tests share one demo module registered at namespace scope.
 */
#include <gtest/gtest.h>
#include <platform/resources.h>
#include <platform/user.h>

#include "support/message_box_capture.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The pattern each deliverable follows in resources/<deliverable>/strings.cpp: a static table,
// registered while the library loads.
const orv::resources::StringEntry kDemoStrings[] = {
    {116, "MCI Error"},
    {157, "Wavetable file for Wavetable Synthesis not found. Please check the Wavetable path."},
    {200, ""},
};
const HINSTANCE kDemo = orv::resources::register_module("DemoLib", kDemoStrings);

TEST(LoadStringTest, CutsToTheBufferAndTerminates) {
  struct Row {
    UINT id;
    int size;
    const char* expected;
    int length;
  };
  // The result is the shorter of the text length and size - 1, since the NUL takes one place. "MCI
  // Error" has 9 characters, so a size of 10 keeps them all, 9 keeps 8, and 1 leaves only the NUL.
  const Row rows[] = {
      {116, 256, "MCI Error", 9},
      {116, 10, "MCI Error", 9},  // exactly fits with its NUL
      {116, 9, "MCI Erro", 8},
      {116, 2, "M", 1},
      {116, 1, "", 0},
      {200, 256, "", 0},  // present but empty
      {999, 256, "", 0},  // missing
  };
  for (const Row& row : rows) {
    // Larger than the biggest size in the table, so the check at buffer[row.size] stays inside the
    // array even for 256.
    char buffer[300];
    // Filling with 'x' makes the byte just past the permitted size a marker that shows any
    // overrun.
    std::memset(buffer, 'x', sizeof buffer);
    int length = LoadString(kDemo, row.id, buffer, row.size);
    EXPECT_EQ(length, row.length) << "id " << row.id << " size " << row.size;
    EXPECT_STREQ(buffer, row.expected) << "id " << row.id << " size " << row.size;
    EXPECT_EQ(buffer[row.size], 'x') << "wrote past the buffer: id " << row.id << " size " << row.size;
  }
  char long_text[256];
  // The returned length leaves out the terminating NUL.
  EXPECT_EQ(LoadString(kDemo, 157, long_text, sizeof long_text), 82);
}

TEST(LoadStringTest, RejectsBadArgumentsWithoutTouchingTheBuffer) {
  char buffer[8] = "keep";
  EXPECT_EQ(LoadString(kDemo, 116, buffer, 0), 0);
  // With a size of 0 there is no room even for a NUL, so the buffer must keep its old text.
  EXPECT_STREQ(buffer, "keep");
  EXPECT_EQ(LoadString(kDemo, 116, nullptr, 8), 0);
  EXPECT_EQ(LoadString(nullptr, 116, buffer, 8), 0);
  // A handle that was never registered has to be looked up and refused, not used as a pointer.
  EXPECT_EQ(LoadString(reinterpret_cast<HINSTANCE>(0x1234), 116, buffer, 8), 0);
}

TEST(ModuleRegistryTest, NamesIgnoreCaseAndRegisteringAgainExtendsTheTable) {
  ASSERT_NE(kDemo, nullptr);
  EXPECT_EQ(orv::resources::module_instance("DEMOLIB"), kDemo);
  EXPECT_EQ(orv::resources::module_instance("nothing"), nullptr);

  const orv::resources::StringEntry first[] = {{1, "One"}, {2, "Two"}};
  // Id 2 is in both tables and id 3 only in this one, so one call covers replacing and adding,
  // while id 1 must survive from the first table.
  const orv::resources::StringEntry more[] = {{2, "Replaced"}, {3, "Added"}};
  const orv::resources::StringEntry other[] = {{1, "Other"}};
  HINSTANCE instance = orv::resources::register_module("ExtendedLib", first);
  // The same handle comes back, so code that already holds it sees the extended table.
  EXPECT_EQ(orv::resources::register_module("EXTENDEDLIB", more), instance);
  HINSTANCE other_instance = orv::resources::register_module("OtherLib", other);
  EXPECT_NE(other_instance, instance);
  EXPECT_NE(other_instance, kDemo);

  // The buffer starts uninitialised, so this helper relies on LoadString writing a NUL even when
  // the id is missing, as in the last check.
  auto load = [](HINSTANCE in, UINT id) {
    char buffer[32];
    LoadString(in, id, buffer, sizeof buffer);
    return std::string(buffer);
  };
  EXPECT_EQ(load(instance, 1), "One");
  EXPECT_EQ(load(instance, 2), "Replaced");
  EXPECT_EQ(load(instance, 3), "Added");
  EXPECT_EQ(load(other_instance, 1), "Other");
  EXPECT_EQ(load(kDemo, 1), "");
}

}  // namespace

namespace {

TEST(ReportFailureTest, BeepsThenShowsTheTablesTextAndCaptionWithTheStopIcon) {
  orv::testing::MessageBoxCapture capture;
  capture.answer_next(IDOK);
  // The text id comes before the caption id: 157 is the long message and 116 the short title.
  EXPECT_EQ(orv::resources::report_failure(kDemo, 157, 116), IDOK);
  ASSERT_EQ(capture.beeps(), std::vector<UINT>{MB_ICONHAND});
  ASSERT_EQ(capture.boxes().size(), 1u);
  EXPECT_EQ(capture.boxes()[0].text, kDemoStrings[1].text);
  EXPECT_EQ(capture.boxes()[0].caption, "MCI Error");
  EXPECT_EQ(capture.boxes()[0].style, MB_OK | MB_ICONHAND);
  EXPECT_EQ(orv::resources::load_string(kDemo, 999), "");
}

}  // namespace
