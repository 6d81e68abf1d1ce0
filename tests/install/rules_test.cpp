// The rules without windows: names that may be written, failure messages, progress figures, the
// program items, the existing groups, message formatting, and the disk layout of make dist.
#include "install/copy_rules.h"
#include "install/group_items.h"
#include "install/install_message.h"
#include "tools/distdisks/disk_layout.h"

#include <platform/ver.h>

#include <gtest/gtest.h>

#include "support/kernel_fixture.h"

namespace orv::install {
namespace {

// Calls the installer's rules and the disk layout directly, mostly from tables of inputs and
// expected results. Only the group list needs files, which its fixture keeps in a temporary
// Windows directory. The layout tests depend on order: assign_disks writes the disk number into
// each entry, files_section prints it, and unique_disk_name remembers the names it has given out.
TEST(InstallRules, OnlyPlainNamesAndFullDirectoriesAreWritten) {
  for (const char* name : {"PDECK.EXE", "lib seq.so", "a..b", ".hidden"}) EXPECT_TRUE(is_plain_file_name(name)) << name;
  // Dots are refused only when they are the whole name; separators, colons and line breaks are
  // refused inside a name too.
  for (const char* name : {"", ".", "..", "..\\x", "a/b", "C:x", "\\x", "a\nb"}) EXPECT_FALSE(is_plain_file_name(name)) << name;
  for (const char* name : {"orvane.ini", "PROGMAN.INI", "A1B2C3D4.GRP"}) EXPECT_TRUE(is_platform_file(name)) << name;
  // An .INI name is not enough by itself, and a .GRP name needs something before the dot.
  for (const char* name : {"PDECK.INI", ".GRP", "GRP"}) EXPECT_FALSE(is_platform_file(name)) << name;
  for (const char* dir : {"C:\\", "C:\\ORVANE\\", "h:\\a b\\c"}) EXPECT_TRUE(is_install_directory(dir)) << dir;
  // Refused are paths without a drive and a root, such as C:ORVANE, a part that is . or .. even at
  // the end or after a slash, and a second colon.
  for (const char* dir : {"", "ORVANE\\", "\\ORVANE\\", "C:ORVANE", "C:\\A\\..\\B\\", "C:\\.\\", "C:\\A\\..", "C:\\A/../B",
                          "C:\\A\\D:\\"}) {
    EXPECT_FALSE(is_install_directory(dir)) << dir;
  }
}

TEST(InstallRules, FailureMessagesByResult) {
  // The result is compared as a whole. Two flags together match no single row and get the general
  // message 308, where testing bit by bit would give 302 or 304.
  const std::pair<DWORD, int> table[] = {
      {VIF_OUTOFSPACE, 302},          {VIF_SHARINGVIOLATION, 304},          {VIF_FILEINUSE, 304},
      {VIF_OUTOFMEMORY, 306},         {VIF_CANNOTREADSRC, 308},             {VIF_WRITEPROT, 308},
      {VIF_OUTOFSPACE | VIF_FILEINUSE, 308},
  };
  for (const auto& [result, message] : table) EXPECT_EQ(install_failure_message(result), message) << result;
}

TEST(InstallRules, ProgressFigures) {
  // An empty total must not lead to a division by zero.
  EXPECT_EQ(percentage(0, 0), 0);
  EXPECT_EQ(percentage(1, 3), 33);
  EXPECT_EQ(percentage(1, 200), 1);  // 0.5 rounds up
  EXPECT_EQ(percentage(2, 3), 67);
  EXPECT_EQ(percentage(5, 5), 100);
  EXPECT_EQ(hint_index(0, 4, 10), 0);
  // The results agree with the first figure times the second over the third, rounded down: 9 * 4 /
  // 10 = 3.6 gives 3.
  EXPECT_EQ(hint_index(9, 4, 10), 3);
  EXPECT_EQ(hint_index(5, 3, 7), 2);
  // With no hints the index is still 0, so 0 does not prove that there is a hint to show.
  EXPECT_EQ(hint_index(3, 0, 7), 0);
}

TEST(InstallItems, MarksAreReplaced) {
  std::vector<FileEntry> files(2);
  files[0].target = "PDECK.EXE";
  files[1].target = "pdtool";
  files[1].destination = 0;
  const auto dir = [](const FileEntry& e) { return e.destination == 0 ? std::string("D:\\MY TOOLS\\") : std::string("C:\\ORVANE\\"); };
  // A caret and a file name become that file's full path, matched without regard to case but
  // spelled as in the item. An unknown name becomes nothing and the text after it stays. A path
  // with a blank is quoted from behind the drive's colon.
  const std::pair<const char*, const char*> table[] = {
      {"^PDECK.EXE,Play Deck", "C:\\ORVANE\\PDECK.EXE,Play Deck"},
      {"^pdeck.exe", "C:\\ORVANE\\pdeck.exe"},
      {"notepad.exe,Editor", "notepad.exe,Editor"},
      {"?:\\SETUP.EXE,Setup", "A:\\SETUP.EXE,Setup"},
      {"^MISSING.EXE,Gone,^PDECK.EXE", ",Gone,C:\\ORVANE\\PDECK.EXE"},
      {"xdg-open ^pdtool ^PDECK.EXE,Two", "xdg-open D:\"\\MY TOOLS\\pdtool\" C:\\ORVANE\\PDECK.EXE,Two"},
      {"^", ""},
      {"a^", "a"},
  };
  for (const auto& [item, expected] : table) EXPECT_EQ(transform_item(item, 'A', files, dir), expected) << item;
  EXPECT_EQ(group_commands("Orvane", {"a,b", "c"}), "[CreateGroup(Orvane)][AddItem(a,b)][AddItem(c)]");
}

TEST(InstallMessages, FormatsAsWvsprintf) {
  // A character is passed as a long, like the numbers. The inserted percent sign is plain output
  // and starts no new mark.
  EXPECT_EQ(format_message("Disk: %i%c", {42L, static_cast<long>('%')}), "Disk: 42%");
  EXPECT_EQ(format_message("%s needs %li KByte", {std::string("PDECK"), 1234L}), "PDECK needs 1234 KByte");
  EXPECT_EQ(format_message("%02i.%02i.%04i", {5L, 3L, 1994L}), "05.03.1994");
  EXPECT_EQ(format_message("100%% %s", {}), "100% ");  // a missing argument is nothing, never a crash
  EXPECT_EQ(format_message("%sdisk%i.id", {std::string("A:\\"), 2L}), "A:\\disk2.id");
}

class InstallGroupsList : public testing::KernelTest {};

TEST_F(InstallGroupsList, GroupsOfProgramManagerAreListedAndBadFilesSkipped) {
  // This has to come before PROGMAN.INI is written below.
  EXPECT_TRUE(existing_groups().empty());  // no PROGMAN.INI
  std::string group(40, '\0');
  group.replace(0, 4, "PMCC");
  // Byte 22 holds the offset of the group's name, here 30; the zero bytes left behind the name end
  // it.
  group[22] = 30;
  group.replace(30, 6, "Games");
  temp_.write("c/WINDOWS/GAMES.GRP", group);
  temp_.write("c/WINDOWS/BAD.GRP", "XXXX not a group");
  // 23 bytes end in the middle of the name's offset, and the name itself is missing.
  std::string cut = group.substr(0, 23);
  temp_.write("c/WINDOWS/CUT.GRP", cut);
  temp_.write("c/WINDOWS/PROGMAN.INI", "[Groups]\nGROUP1=C:\\WINDOWS\\GAMES.GRP\nGROUP2=C:\\WINDOWS\\BAD.GRP\n"
                                        "GROUP3=C:\\WINDOWS\\NONE.GRP\nGROUP4=C:\\WINDOWS\\CUT.GRP\nGROUP5=C:\\WINDOWS\\GAMES.GRP\n"
                                        "GROUP6=\nGROUP7=C:\\WINDOWS\\GAMES.GRP\n");
  // GROUP1 and GROUP5 name the same file and both count. The empty GROUP6 ends the list, so GROUP7
  // is not reached.
  EXPECT_EQ(existing_groups(), (std::vector<std::string>{"Games", "Games"}));
}

TEST(DistDisks, FirstFitWithTheFirstDiskReservedAndLargeFilesAlone) {
  std::vector<distdisks::DiskFile> files;
  for (std::uint64_t size : {600u, 500u, 300u, 2000u, 150u, 400u}) {
    distdisks::DiskFile f;
    f.stored_size = size;
    files.push_back(f);
  }
  // Disk 1 offers 1000 - 100 = 900 and takes 600 and 300. Disk 2 takes 500 and 150, the oversized
  // 2000 has disk 3 to itself, and 400 no longer fits beside 650, which opens disk 4.
  EXPECT_EQ(distdisks::assign_disks(files, 100, 1000, 1), 4);
  std::vector<int> disks;
  for (const auto& f : files) disks.push_back(f.disk);
  EXPECT_EQ(disks, (std::vector<int>{1, 2, 1, 3, 2, 4}));
  files[0].source = "A.EX_";
  files[0].target = "A.EXE";
  files[0].description = "The program";
  // Sizes are written in KBytes rounded up, so 1025 bytes become size2.
  files[0].original_size = 1025;
  files[0].attributes = "pgrp0";
  EXPECT_EQ(distdisks::files_section({files[0]}), "[FILES]\nA.EX_=A.EXE disk1 size2 nameThe\\program pgrp0\n");
}

TEST(DistDisks, NamesThatCompressAlikeGetADigit) {
  // Each name handed out is added here, so the cases work only in this order.
  std::vector<std::string> taken;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"DEMO.FL_", "DEMO.FL_"}, {"DEMO.FL_", "DEMO1.FL_"}, {"demo.fl_", "demo2.fl_"},
      {"LONGNAME.EX_", "LONGNAME.EX_"}, {"LONGNAME.EX_", "LONGNAM1.EX_"}, {"README._", "README._"},
      {"README._", "README1._"}, {"LIBSEQLIB.SO_", "LIBSEQLIB.SO_"}, {"LIBSEQLIB.SO_", "LIBSEQL1.SO_"}};
  for (const auto& [name, expected] : cases) EXPECT_EQ(distdisks::unique_disk_name(name, taken), expected) << name;
  for (int n = 3; n <= 9; ++n) EXPECT_EQ(distdisks::unique_disk_name("DEMO.FL_", taken), "DEMO" + std::to_string(n) + ".FL_");
  // Only the digits 1 to 9 are tried; after DEMO9 the empty result means that no name is left.
  EXPECT_EQ(distdisks::unique_disk_name("DEMO.FL_", taken), "");
}

TEST(DistDisks, FilesTakeWholeClustersAndEachDiskOneForItsIdentification) {
  constexpr std::uint64_t kDisk = distdisks::kDiskCapacity;
  EXPECT_TRUE(distdisks::fits_on_a_disk(kDisk - 512));
  // One byte more takes another cluster, and none remains for the disk's identification.
  EXPECT_FALSE(distdisks::fits_on_a_disk(kDisk - 511));
  EXPECT_FALSE(distdisks::fits_on_a_disk(kDisk));
  // A byte takes a whole cluster: after its id, disk 2 has room for 2846 one-byte files.
  std::vector<distdisks::DiskFile> files(1 + 2846);
  for (auto& f : files) f.stored_size = 1;
  files[0].stored_size = kDisk;  // disk 1, with no reserve, full
  EXPECT_EQ(distdisks::assign_disks(files, 0), 2);
  EXPECT_EQ(files[0].disk, 1);
  EXPECT_EQ(files.back().disk, 2);
  // The copy arrives with disk 2 already set; the next call places the whole list anew.
  files.push_back(files.back());
  EXPECT_EQ(distdisks::assign_disks(files, 0), 3);
  EXPECT_EQ(files.back().disk, 3);
}

}  // namespace
}  // namespace orv::install
