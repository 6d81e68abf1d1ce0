/*
 * Checks how program group data is turned into desktop file values and into group files. Strings
 * and command lines go through tables of input and expected output, while a whole group is written
 * to bytes, inspected at fixed offsets and read back.
 */
#include "dde/desktop_menu.h"
#include "dde/group_file.h"

#include <gtest/gtest.h>

#include "support/kernel_fixture.h"

namespace {

using orv::dde::desktop_string;
using orv::dde::exec_value;

TEST(DesktopValues, StringsAreUtf8WithTheirEscapes) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Byte 0x81 has no character in Windows-1252, so it becomes U+FFFD, the bytes EF BF BD. A blank
  // is written as \s at the start only, and the control character 0x07 is dropped.
  const Case cases[] = {
      {"Play Deck", "Play Deck"},
      {"Say \"hi\" [v2], (old); 100%", "Say \"hi\" [v2], (old); 100%"},
      {"Caf\xE9 \x80uro \x81", "Caf\xC3\xA9 \xE2\x82\xACuro \xEF\xBF\xBD"},  // Windows-1252 bytes
      {"Caf\xC3\xA9", "Caf\xC3\xA9"},                                          // UTF-8 stays
      {"a\\b\tc\nd\re", "a\\\\b\\tc\\nd\\re"},
      {" lead", "\\slead"},
      {"bell\x07", "bell"},
  };
  for (const auto& row : cases) EXPECT_EQ(desktop_string(row.text), row.expected) << row.text;
}

class ExecValues : public orv::testing::KernelTest {};

TEST_F(ExecValues, DosPathsBecomeHostPathsQuotedAsTheDesktopWants) {
  // The folder exists in mixed case so that the quoted upper-case path below can come out with the
  // spelling on disk.
  temp_.make_dir("c/Orvane Suite");
  const std::string root = c();
  struct Case {
    std::string command;
    std::string expected;
  };
  // A percent sign is doubled because the Exec key reads a single one as a field code. $ and ` get
  // two backslashes: reading the string value turns them into one, which then escapes the
  // character inside the quotes.
  const Case cases[] = {
      {"C:\\ORVANE\\PDECK.EXE", root + "/ORVANE/PDECK.EXE"},
      {"c:\\orvane suite\\pdeck.exe", root + "/orvane " + root + "/suite/pdeck.exe"},  // a blank ends the program
      {"\"C:\\ORVANE SUITE\\PDECK.EXE\" C:\\SONGS\\A.MID", "\"" + root + "/Orvane Suite/PDECK.EXE\" " + root + "/SONGS/A.MID"},
      {"PDECK.EXE /play 100%", "PDECK.EXE /play 100%%"},
      {"C:\\X.EXE $HOME `id` C:\\A&B.TXT", root + "/X.EXE \"\\\\$HOME\" \"\\\\`id\\\\`\" \"" + root + "/A&B.TXT\""},
      {"C:\\X.EXE it's;", root + "/X.EXE \"it's;\""},
  };
  for (const auto& row : cases) EXPECT_EQ(exec_value(row.command), row.expected) << row.command;
}

TEST(GroupFiles, KeepTheNameAtTheOffsetInByte22AndEveryItem) {
  // One item has a directory but no icon and the other an icon but no directory, so empty fields
  // must survive the round trip too.
  orv::dde::ProgramGroup group{"Caf\xE9 \"Tools\" [1], (x)", {}};
  group.items.push_back({"Play Deck", "C:\\ORVANE\\PDECK.EXE", "", 0, "C:\\ORVANE"});
  group.items.push_back({"Readme", "NOTEPAD.EXE C:\\ORVANE\\README.TXT", "C:\\ORVANE\\DOC.ICO", 2, ""});
  const auto bytes = orv::dde::write_group_file(group);
  ASSERT_TRUE(bytes.has_value());
  ASSERT_GE(bytes->size(), 24u);
  EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 4), "PMCC");
  // The offset is stored low byte first: bytes 0x20 and 0x01 would mean 0x120, or 288.
  const std::size_t name_at = (*bytes)[22] | ((*bytes)[23] << 8);
  // Strictly less, so that the terminator after the name also lies inside the file.
  ASSERT_LT(name_at + group.name.size(), bytes->size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes->data() + name_at)), group.name);
  // The words up to the group's size add up to 0.
  const std::size_t size = (*bytes)[6] | ((*bytes)[7] << 8);
  unsigned sum = 0;
  // With an odd size the last byte counts as a word whose high byte is 0.
  for (std::size_t i = 0; i < size; i += 2) sum += (*bytes)[i] | (i + 1 < size ? (*bytes)[i + 1] << 8 : 0);
  EXPECT_EQ(sum & 0xFFFF, 0u);

  const auto back = orv::dde::read_group_file(*bytes);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->name, group.name);
  ASSERT_EQ(back->items.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(back->items[i].name, group.items[i].name);
    EXPECT_EQ(back->items[i].command, group.items[i].command);
    EXPECT_EQ(back->items[i].icon_path, group.items[i].icon_path);
    EXPECT_EQ(back->items[i].icon_index, group.items[i].icon_index);
    EXPECT_EQ(back->items[i].directory, group.items[i].directory);
  }
  // Cut anywhere, a group file still reads without reaching past its end.
  for (std::size_t cut = 0; cut < bytes->size(); ++cut) {
    (void)orv::dde::read_group_file(orv::base::Bytes(bytes->data(), cut));
  }
  // 23 bytes end after byte 22, which cuts the two-byte name offset in half.
  EXPECT_FALSE(orv::dde::read_group_file(orv::base::Bytes(bytes->data(), 23)).has_value());
}

}  // namespace
