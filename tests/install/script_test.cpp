// Reading install.ini: the [FILES] attributes, the order of the entries, the lists and their
// limits, the texts.
#include "install/script.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

namespace orv::install {
namespace {

// Checks how install.ini becomes an InstallScript. parse_file_entry is tried on single [FILES]
// values and sort_entries on entries built by hand. After that read_script takes whole files from
// a temporary directory, where both rules show together with the numbered lists, the defaults and
// the length limits.
TEST(InstallScriptFiles, AttributesOfAFilesValue) {
  // A bad number does not reject the entry: the disk falls back to 1, the group to kNoGroup and
  // the directory to the program's, while a bad size becomes -1 to differ from a size not given,
  // 0.
  struct Case {
    const char* value;
    int disk;
    int destination;
    int group;
    std::int32_t size;
    const char* description;
  };
  // Two additional directories exist.
  const Case table[] = {
      {"PDECK.EXE", 1, kProgramDirectory, kNoGroup, 0, ""},
      {"PDECK.EXE disk2 size120 pgrp1 nameMain\\program", 2, kProgramDirectory, 1, 120, "Main program"},
      {"A  WINDOWSPATH   DISK3", 3, kWindowsDirectory, kNoGroup, 0, ""},
      {"A systempath", 1, kSystemDirectory, kNoGroup, 0, ""},
      {"A path1", 1, 1, kNoGroup, 0, ""},
      {"A path2", 1, kProgramDirectory, kNoGroup, 0, ""},    // no such directory
      {"A pathx", 1, kProgramDirectory, kNoGroup, 0, ""},    // not a number
      {"A path1 pgmpath", 1, kProgramDirectory, kNoGroup, 0, ""},
      {"A diskx sizey pgrpz", 1, kProgramDirectory, kNoGroup, -1, ""},
      {"A disk70000 size99999999999", 1, kProgramDirectory, kNoGroup, -1, ""},  // too large for the field
      {"A readonly shared", 1, kProgramDirectory, kNoGroup, 0, ""},  // other words are ignored
      {"A name", 1, kProgramDirectory, kNoGroup, 0, ""},
  };
  for (const Case& c : table) {
    // The last argument is the number of additional directories, so path0 and path1 are valid and
    // path2 is not. When a value names two destinations, the later one counts.
    const FileEntry e = parse_file_entry("SRC.EX_", c.value, 2);
    EXPECT_EQ(e.source, "SRC.EX_");
    EXPECT_EQ(e.disk, c.disk) << c.value;
    EXPECT_EQ(e.destination, c.destination) << c.value;
    EXPECT_EQ(e.group, c.group) << c.value;
    EXPECT_EQ(e.size, c.size) << c.value;
    EXPECT_EQ(e.description, c.description) << c.value;
    EXPECT_TRUE(e.chosen);
  }
  EXPECT_EQ(parse_file_entry("K", "  TARGET.TXT  disk2", 0).target, "TARGET.TXT");
  // An empty value gives an entry with an empty target, so the caller has to check for it.
  EXPECT_EQ(parse_file_entry("K", "", 0).target, "");
}

TEST(InstallScriptFiles, SortedByDiskWithLaterEntriesOfADiskFirst) {
  std::vector<FileEntry> files;
  for (const auto& [name, disk] : std::vector<std::pair<const char*, int>>{{"B1", 2}, {"B2", 2}, {"A1", 1}, {"A2", 1}, {"C", 3}}) {
    FileEntry e;
    e.target = name;
    e.disk = disk;
    files.push_back(e);
  }
  sort_entries(files);
  std::string order;
  for (const FileEntry& e : files) order += e.target + " ";
  // Disks go upwards, but within a disk the order of the script is reversed: A1, A2 becomes A2,
  // A1.
  EXPECT_EQ(order, "A2 A1 B2 B1 C ");
}

TEST(InstallScriptRead, ListsTextsAndDefaults) {
  testing::TempDir dir;
  std::string ini =
      "[FILES]\nONE=ONE.TXT disk2\nTWO=TWO.TXT\n"
      "[PATH]\nPGMPATH=C:\\ORVANE\nPATH0=C:\\ORVANE\\DATA\\\nPATH1=D:\\MEDIA\nPATH3=D:\\GAP\nPATHNAME0=Data:\n"
      "STDPATHNAME=Program:\n"
      "[TITLE]\nPROGRAMTITLE=Setup\n[INSTDISK]\nDISKNAME=DISK %i\n"
      "[MESSAGES]\nTEXT0=Hello\\world\nCAPTION0=Hi\nTEXT1=No caption follows\nTEXT2=never read\nCAPTION2=x\n"
      "[HELP]\nCAPTION0=only a caption\nTEXT1=t1\nCAPTION1=c1\n"
      "[HINTS]\nHINT0=a\\b\nHINT1=c\n"
      "[INSTGROUPS]\nNAME0=Demo\nNAME2=gap\n"
      "[GROUPS]\nITEM0=^ONE.TXT\n";
  const std::string path = dir.write("install.ini", ini);
  const InstallScript s = read_script(path);
  ASSERT_EQ(s.files.size(), 2u);
  // TWO.TXT has no disk word and so belongs to disk 1, ahead of ONE.TXT on disk 2.
  EXPECT_EQ(s.files[0].target, "TWO.TXT");
  EXPECT_EQ(s.files[1].target, "ONE.TXT");
  // A missing backslash is added at the end, so a file name can be appended directly; PATH0, which
  // has one, gets no second.
  EXPECT_EQ(s.program_path, "C:\\ORVANE\\");
  // PATH2 is missing, which ends the list before PATH3.
  EXPECT_EQ(s.paths, (std::vector<std::string>{"C:\\ORVANE\\DATA\\", "D:\\MEDIA\\"}));
  EXPECT_EQ(s.path_labels, std::vector<std::string>{"Data:"});
  EXPECT_EQ(s.program_path_label, "Program:");
  EXPECT_EQ(s.title, "Setup");
  EXPECT_EQ(s.disk_name, "DISK %i");
  // TEXT1 is taken, then reading stops for want of CAPTION1.
  EXPECT_EQ(s.messages, (std::vector<std::string>{"Hello\nworld", "Hi", "No caption follows"}));
  // Here CAPTION0 is the first value looked for, so the missing TEXT0 does not end the list.
  EXPECT_EQ(s.help, (std::vector<std::string>{"only a caption", "t1", "c1"}));
  // In texts a backslash stands for a line break, whereas in a file's description it stands for a
  // blank.
  EXPECT_EQ(s.hints, (std::vector<std::string>{"a\nb", "c"}));
  EXPECT_EQ(s.group_names, std::vector<std::string>{"Demo"});
  EXPECT_EQ(s.program_group, "Orvane");  // the default
  EXPECT_EQ(s.items, std::vector<std::string>{"^ONE.TXT"});

  // A script that cannot be found reads as an empty one, with no error of its own.
  EXPECT_TRUE(read_script(dir.at("missing.ini")).files.empty());
}

TEST(InstallScriptRead, ListsStopAtFiftyValuesAndValuesAt255Characters) {
  testing::TempDir dir;
  std::string ini = "[FILES]\nA=" + std::string(400, 'T') + " disk2\n[HINTS]\n";
  for (int i = 0; i < 70; ++i) ini += "HINT" + std::to_string(i) + "=" + std::string(300, 'h') + "\n";
  ini += "[MESSAGES]\n";
  // Texts and captions count singly towards the limit of 50, so of these 40 pairs 25 are kept.
  for (int i = 0; i < 40; ++i) ini += "TEXT" + std::to_string(i) + "=t\nCAPTION" + std::to_string(i) + "=c\n";
  ini += "[GROUPS]\nNAME=" + std::string(300, 'g') + "\n";
  const InstallScript s = read_script(dir.write("install.ini", ini));
  ASSERT_EQ(s.files.size(), 1u);
  EXPECT_EQ(s.files[0].target.size(), 255u);  // the value was cut before its attributes
  EXPECT_EQ(s.files[0].disk, 1);
  EXPECT_EQ(s.hints.size(), 50u);
  EXPECT_EQ(s.hints[49].size(), 255u);
  EXPECT_EQ(s.messages.size(), 50u);
  EXPECT_EQ(s.program_group.size(), 255u);
}

}  // namespace
}  // namespace orv::install
