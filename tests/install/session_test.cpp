// The installer as a user meets it: whole sessions headless from the disks make dist lays out, a
// hostile script, and one small installation clicked through in a real X server.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "install_session.h"

namespace orv::testing {
namespace {

namespace fs = std::filesystem;

// A host path as the platform's drive C: (the host root) names it.
std::string dos(const std::string& host) {
  std::string path = "C:" + host;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

// Replaces the text of the field that has the focus.
std::string retype(const std::string& text) { return "key Home\nkey shift+End\ntype " + text + "\n"; }

// The suite's disks, laid out once for all tests by the tool and manifest of make dist.
class InstallFromDist : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    disks_ = std::make_unique<TempDir>();
    const ToolRun r = run_command("'" ORVANE_DISTDISKS "' --disk-bytes " + std::to_string(ORVANE_DIST_DISK_BYTES) + " '" +
                                  disks_->at("dist") + "' '" ORVANE_DIST_TEMPLATE "' '" ORVANE_DIST_MANIFEST "' 2>&1");
    ASSERT_EQ(r.status, 0) << r.out;
  }
  static void TearDownTestSuite() { disks_.reset(); }

  static std::string disk(int n) { return disks_->at("dist/DISK" + std::to_string(n)); }
  static fs::path stage() { return disks_->at("dist/stage"); }
  // The target names of the [FILES] lines that hold `word` (" disk2 ", " pgrp0").
  static std::vector<std::string> files_with(const std::string& word) {
    std::vector<std::string> names;
    const std::string script = whole_file(disk(1) + "/install.ini");
    std::istringstream in(script.substr(script.find("[FILES]")));
    for (std::string line; std::getline(in, line);) {
      const auto eq = line.find('=');
      if (eq == std::string::npos || (line + " ").find(word) == std::string::npos) continue;
      names.push_back(line.substr(eq + 1, line.find(' ', eq) - eq - 1));
    }
    return names;
  }
  static std::vector<std::string> files_on(int n) { return files_with(" disk" + std::to_string(n) + " "); }

  // Welcome, install groups (with `groups` commands), the directory typed in.
  static std::string up_to_copying(const std::string& target, const std::string& groups = "") {
    return "key Return\n" + groups + "key Return\n" + retype(dos(target)) + "key Return\n";
  }
  static std::string next_disk(int n) { return "windows disk" + std::to_string(n) + ".txt\n" + retype(disk(n)) + "key Return\n"; }
  // The requests for every disk after the first, answered with its folder.
  // Answers the request for each further disk that holds a file to install (none is asked for
  // when every file on it belongs to the demo group left out).
  static std::string later_disks(bool without_demo = false) {
    const std::vector<std::string> demo = files_with(" pgrp0 ");
    std::string answers;
    for (int n = 2; fs::exists(disk(n)); ++n) {
      const std::vector<std::string> on = files_on(n);
      const bool needed = !without_demo || std::any_of(on.begin(), on.end(), [&](const std::string& name) {
        return std::find(demo.begin(), demo.end(), name) == demo.end();
      });
      if (needed) answers += next_disk(n);
    }
    return answers;
  }

  TempDir dir_;
  static std::unique_ptr<TempDir> disks_;
};
std::unique_ptr<TempDir> InstallFromDist::disks_;

// A floppy in a released build; sanitized programs get larger disks.
TEST_F(InstallFromDist, EveryDiskFitsItsMedium) {
  int count = 0;
  for (int n = 1; fs::exists(disk(n)); ++n, ++count) {
    std::uintmax_t used = 0;  // in whole 512-byte clusters, as on the disk
    for (const auto& e : fs::directory_iterator(disk(n))) used += (fs::file_size(e.path()) + 511) / 512 * 512;
    EXPECT_LE(used, std::uintmax_t{ORVANE_DIST_DISK_BYTES}) << "disk " << n;
  }
  EXPECT_GE(count, 2);
}

TEST(DistDisksTool, RefusesAFileNoDiskCanHold) {
  TempDir dir;
  std::string noise(1500000, '\0');
  std::uint32_t x = 1;
  for (char& c : noise) c = static_cast<char>((x = x * 1664525u + 1013904223u) >> 24);
  dir.write("BIG.DAT", noise);
  dir.write("manifest.txt", dir.at("BIG.DAT") + "\tBIG.DAT\n");
  const ToolRun r = run_command("'" ORVANE_DISTDISKS "' '" + dir.at("dist") + "' '" ORVANE_DIST_TEMPLATE "' '" +
                                dir.at("manifest.txt") + "' 2>&1");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("BIG.DAT needs "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("more than a disk holds"), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(dir.at("dist/DISK1")));
}

TEST_F(InstallFromDist, EveryFileArrivesAndTheGroupIsOnTheDesktop) {
  const std::string target = dir_.at("ORVANE SUITE");
  const ToolRun r = run_install(dir_, disk(1),
                                up_to_copying(target) + later_disks() + "windows group.txt\nkey Return\n" +
                                    "windows final.txt\nkey Return\n");
  ASSERT_EQ(r.status, 0) << r.out;
  // The directory typed in was created and got every file, as staged for the disks.
  int files = 0;
  for (const auto& staged : fs::directory_iterator(stage())) {
    const fs::path installed = fs::path(target) / staged.path().filename();
    EXPECT_TRUE(whole_file(installed) == whole_file(staged.path())) << installed;
    ++files;
  }
  EXPECT_GE(files, 12);
  ASSERT_TRUE(fs::exists(target + "/pdeck")) << dir_.read("disk2.txt").value_or("") << dir_.read("group.txt").value_or("");
  EXPECT_TRUE(has_line_with(dir_.read("disk2.txt").value_or(""), "\"Please insert disk 2 into drive C: or name the folder"));
  EXPECT_TRUE(has_line_with(dir_.read("group.txt").value_or(""), "COMBOBOX 101 \"Orvane\""));
  EXPECT_TRUE(has_line_with(dir_.read("final.txt").value_or(""), "\"Installation Complete\""));
  // The programs run from where they were installed, with the libraries beside them.
  const ToolRun version = run_command(session_env(dir_) + "'" + target + "/pdtool' --version 2>&1");
  EXPECT_EQ(version.status, 0) << version.out;

  // The group's entries: one per item, valid, pointing into the chosen folder.
  std::vector<std::string> entries;
  for (const auto& e : fs::directory_iterator(dir_.at("home/data/applications"))) entries.push_back(e.path());
  ASSERT_EQ(entries.size(), 3u);
  std::string all;
  for (const std::string& e : entries) all += whole_file(e);
  // The folder's blank stays inside one argument.
  EXPECT_TRUE(has_line_with(all, "Exec=\"" + target + "/pdeck\"")) << all;
  EXPECT_TRUE(has_line_with(all, "Exec=xdg-open \"" + target + "/README.md\"")) << all;
  EXPECT_TRUE(has_line_with(all, "Name=PDECK")) << all;
  EXPECT_TRUE(has_line_with(all, "/pdtool.1"));
  if (have_program("desktop-file-validate")) {
    std::string command = "desktop-file-validate";
    for (const std::string& e : entries) command += " '" + e + "'";
    const ToolRun valid = run_command(command + " 2>&1");
    EXPECT_EQ(valid.status, 0) << valid.out;
    EXPECT_EQ(valid.out, "");
  }
  EXPECT_TRUE(has_line_with(dir_.read("win/PROGMAN.INI").value_or(""), "GROUP1="));
}

TEST_F(InstallFromDist, ExitAtTheSecondDiskKeepsTheFirstDisksFilesAndNothingHalfWritten) {
  const std::string target = dir_.at("TARGET");
  const ToolRun r = run_install(dir_, disk(1),
                                up_to_copying(target) + "windows disk2.txt\nkey alt+x\nwindows question.txt\nkey alt+y\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has_line_with(dir_.read("question.txt").value_or(""), "\"Abort Installation\""));
  for (const std::string& name : files_on(1)) EXPECT_TRUE(whole_file(target + "/" + name) == whole_file(stage() / name)) << name;
  for (const std::string& name : files_on(2)) EXPECT_FALSE(fs::exists(target + "/" + name)) << name;
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(target)) left.push_back(e.path().filename());
  EXPECT_EQ(left.size(), files_on(1).size());  // no temporary stayed behind
  EXPECT_FALSE(fs::exists(dir_.at("home/data/applications")));
}

TEST_F(InstallFromDist, AGroupLeftOutIsNotCopiedAndAChangedSizeIsShown) {
  const std::string target = dir_.at("TARGET");
  const ToolRun r = run_install(dir_, disk(1),
                                up_to_copying(target, "windows before.txt\nclick-item 104\nwindows after.txt\n") +
                                    later_disks(true) + "key Escape\nkey Return\n");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string before = dir_.read("before.txt").value_or("");
  const std::string after = dir_.read("after.txt").value_or("");
  EXPECT_TRUE(has_line_with(before, "BUTTON 104 \"Demo media\"")) << before;
  std::size_t all = 0;
  for (int n = 1; fs::exists(disk(n)); ++n) all += files_on(n).size();
  EXPECT_TRUE(has_line_with(before, "\"" + std::to_string(all) + " selected files need ")) << before;
  const std::vector<std::string> demo = files_with(" pgrp0 ");
  EXPECT_GE(demo.size(), 1u);
  EXPECT_TRUE(has_line_with(after, "\"" + std::to_string(all - demo.size()) + " selected files need ")) << after;
  for (const std::string& name : demo) EXPECT_FALSE(fs::exists(target + "/" + name)) << name;
  EXPECT_TRUE(fs::exists(target + "/pdeck"));
  EXPECT_TRUE(fs::exists(target + "/GENMIDI.WTB"));
  // Abort in the group dialog leaves the desktop alone and still ends with the final message.
  EXPECT_FALSE(fs::exists(dir_.at("home/data/applications")));
}

// ---- small scripts

class InstallScriptSession : public ::testing::Test {
 protected:
  // install.ini with the program directory OUT, `paths` more lines of [PATH], then `script`.
  std::string disk_with(const std::string& script, const std::string& paths = "") {
    dir_.write("DISK1/disk1.id", "TEST DISK 1");
    return dir_.write("DISK1/install.ini", "[INSTDISK]\nDISKNAME=TEST DISK %i\n[PATH]\nPGMPATH=" + dos(dir_.at("OUT")) +
                                               "\n" + paths + script);
  }
  // MESSAGES TEXT0 .. CAPTION9, the captions named after their use.
  static std::string messages(const std::string& final_text = "Done.") {
    const char* captions[] = {"Welcome", "Abort", "Disk", "Finished", "-", "Program Group", "Directories", "-",
                              "Install Groups", "Select Files"};
    std::string text = "[MESSAGES]\n";
    for (int k = 0; k < 10; ++k) {
      text += "TEXT" + std::to_string(k) + "=" + (k == 3 ? final_text : std::string("text ") + std::to_string(k)) +
              "\nCAPTION" + std::to_string(k) + "=" + captions[k] + "\n";
    }
    return text;
  }
  std::string disk() const { return dir_.at("DISK1"); }
  TempDir dir_;
};

TEST_F(InstallScriptSession, AMissingScriptIsReported) {
  dir_.make_dir("DISK1");
  const ToolRun r = run_install(dir_, disk(), "windows missing.txt\nkey Return\n");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string tree = dir_.read("missing.txt").value_or("");
  EXPECT_TRUE(has_line_with(tree, "\"Installation Disk Error\"")) << tree;
  EXPECT_TRUE(has_line_with(tree, "\"Setup profile file INSTALL.INI not found. Please contact your dealer")) << tree;
}

TEST_F(InstallScriptSession, OneDiskWithoutGroupsAsksNoDiskAndNewerOnlyKeepsNewerTargets) {
  disk_with("[FILES]\nSAME.TXT=SAME.TXT size1\nOLD.TXT=OLD.TXT size1\n" + messages());
  dir_.write("DISK1/SAME.TXT", "new same");
  dir_.write("DISK1/OLD.TXT", "new old");
  dir_.write("OUT/SAME.TXT", "was same");
  dir_.write("OUT/OLD.TXT", "was old");
  const auto stamp = [&](const std::string& path, std::time_t when) {
    const fs::path p = dir_.at(path);
    fs::last_write_time(p, fs::file_time_type::clock::from_sys(std::chrono::system_clock::from_time_t(when)));
  };
  stamp("DISK1/SAME.TXT", 1700000000);
  stamp("OUT/SAME.TXT", 1700000000);
  stamp("DISK1/OLD.TXT", 1600000000);
  stamp("OUT/OLD.TXT", 1700000000);
  // Welcome, directories, then the overwrite question for each file (newer-only is preset).
  const ToolRun r = run_install(dir_, disk(),
                                "key Return\nwindows dirs.txt\nkey Return\nwindows exists.txt\nkey Return\n"
                                "key Return\nwindows group.txt\nkey Escape\nkey Return\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has_line_with(dir_.read("dirs.txt").value_or(""), "\"Directories\""));
  const std::string exists = dir_.read("exists.txt").value_or("");
  EXPECT_TRUE(has_line_with(exists, "\"File Exists\"")) << exists;
  EXPECT_TRUE(has_line_with(exists, "\"Overwrite with &newer file only\"")) << exists;
  EXPECT_TRUE(has_line_with(dir_.read("group.txt").value_or(""), "COMBOBOX 101"));
  EXPECT_EQ(dir_.read("OUT/SAME.TXT"), "new same");  // the same time stamp: overwritten
  EXPECT_EQ(dir_.read("OUT/OLD.TXT"), "was old");    // an older source: skipped
}

TEST_F(InstallScriptSession, SingleFilesOfAGroupAreLeftOutInItsFileList) {
  disk_with("[FILES]\nA.TXT=A.TXT size2 pgrp0 nameFirst\nB.TXT=B.TXT size3 pgrp0\nC.TXT=C.TXT size5\n"
            "[INSTGROUPS]\nNAME0=Extras\n" + messages());
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) dir_.write(std::string("DISK1/") + name, name);
  // Files... of the group, the first of its chosen files removed, OK, OK.
  const ToolRun r = run_install(dir_, disk(), "key Return\nwindows groups1.txt\nclick-item 105\nwindows files1.txt\n"
                                              "click-item 107\nkey Home\nwindows files2.txt\nclick-item 105\n"
                                              "windows files3.txt\nclick-item 1\nwindows groups2.txt\nclick-item 1\n"
                                              "key Return\nkey Escape\nkey Return\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has_line_with(dir_.read("groups1.txt").value_or(""), "\"3 selected files need 10 KByte\""));
  const std::string files1 = dir_.read("files1.txt").value_or("");
  EXPECT_TRUE(has_line_with(files1, "\"Select Files\"")) << files1;
  EXPECT_TRUE(has_line_with(files1, "STATIC 108 \"2 selected files\"")) << files1;
  EXPECT_TRUE(has_line_with(files1, "STATIC 111 \"Size: 5 KByte\"")) << files1;
  // The list keeps the order of the entries: B.TXT (read later) comes first.
  EXPECT_TRUE(has_line_with(dir_.read("files2.txt").value_or(""), "STATIC 110 \"Size: 3 KByte\""));
  const std::string files3 = dir_.read("files3.txt").value_or("");
  EXPECT_TRUE(has_line_with(files3, "STATIC 108 \"1 selected file\"")) << files3;
  EXPECT_TRUE(has_line_with(files3, "STATIC 111 \"Size: 2 KByte\"")) << files3;
  EXPECT_TRUE(has_line_with(dir_.read("groups2.txt").value_or(""), "\"2 selected files need 7 KByte\""));
  EXPECT_EQ(dir_.read("OUT/A.TXT"), "A.TXT");
  EXPECT_FALSE(fs::exists(dir_.at("OUT/B.TXT")));
  EXPECT_EQ(dir_.read("OUT/C.TXT"), "C.TXT");
}

TEST_F(InstallScriptSession, WithoutProgramManagerTheGroupErrorIsShownAndTheInstallationEnds) {
  disk_with("[FILES]\nA.TXT=A.TXT\n[GROUPS]\nNAME=Tools\nITEM0=^A.TXT,A\n" + messages("All done."));
  dir_.write("DISK1/A.TXT", "a");
  const ToolRun r = run_install(dir_, disk(), "key Return\nkey Return\nkey Return\nwindows error.txt\nkey Return\n"
                                              "windows final.txt\nkey Return\n",
                                "ORVANE_PROGRAM_MANAGER=off");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string error = dir_.read("error.txt").value_or("");
  EXPECT_TRUE(has_line_with(error, "\"Error Creating Group\"")) << error;
  EXPECT_TRUE(has_line_with(error, "\"An error occured creating program group Tools.")) << error;
  EXPECT_TRUE(has_line_with(dir_.read("final.txt").value_or(""), "\"All done.\""));
  EXPECT_EQ(dir_.read("OUT/A.TXT"), "a");
}

// A script from a disk that tries to write elsewhere: every such file is refused with the
// copy-error message, the rest installs, and nothing outside the chosen folders is written.
TEST_F(InstallScriptSession, AHostileScriptWritesNothingOutsideTheChosenFolders) {
  const std::string marker = dir_.write("marker", "");
  std::string script =
      "[FILES]\n"
      "A.TXT=..\\ORVEVIL_PARENT.TXT\n"
      "B.TXT=C:\\tmp\\ORVEVIL_ABSOLUTE.TXT\n"
      "C.TXT=D:ORVEVIL_DRIVE.TXT\n"
      "D.TXT=/tmp/ORVEVIL_HOST.TXT\n"
      "E.TXT=orvane.ini windowspath\n"
      "LINK.TXT=ORVEVIL_LINK.TXT\n"
      "..\\" + fs::path(dir_.path()).filename().string() + "\\secret=ORVEVIL_SOURCE.TXT\n"
      "GOOD.TXT=GOOD.TXT path7 size" + std::string(300, '9') + "\n"
      "[GROUPS]\nNAME=..\\..\\ORVEVIL_GROUP/../x\n";
  for (int i = 0; i < 60; ++i) script += "ITEM" + std::to_string(i) + "=../../ORVEVIL_ITEM" + std::to_string(i) + ",../" + std::string(300, 'x') + "\n";
  script += "[HINTS]\n";
  for (int i = 0; i < 60; ++i) script += "HINT" + std::to_string(i) + "=" + std::string(400, 'h') + "\n";
  script += "[MESSAGES]\n";
  for (int i = 0; i < 60; ++i) script += "TEXT" + std::to_string(i) + "=" + std::string(500, 'm') + "\nCAPTION" + std::to_string(i) + "=c\n";
  disk_with(script, "PATH0=" + dos(dir_.at("OUT")) + "\\..\\..\\ORVEVIL_DIR\n");
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "D.TXT", "E.TXT", "GOOD.TXT"}) dir_.write(std::string("DISK1/") + name, name);
  dir_.write("secret", "outside the disk");
  fs::create_symlink(dir_.at("secret"), dir_.at("DISK1/LINK.TXT"));

  // The additional directory with ".." is refused; the user names one of their own instead.
  std::string session = "key Return\nkey Return\nwindows dirs.txt\nkey Return\n" + retype(dos(dir_.at("EXTRA"))) +
                        "key Return\n";
  for (int i = 0; i < 7; ++i) session += "windows refused" + std::to_string(i) + ".txt\nkey alt+i\n";
  session += "windows group.txt\nkey Return\nkey Return\n";
  const ToolRun r = run_install(dir_, disk(), session);
  ASSERT_EQ(r.status, 0) << r.out;

  EXPECT_TRUE(has_line_with(dir_.read("dirs.txt").value_or(""), "\"Directory Error\"")) << dir_.read("dirs.txt").value_or("");
  for (int i = 0; i < 7; ++i) {
    const std::string tree = dir_.read("refused" + std::to_string(i) + ".txt").value_or("");
    EXPECT_TRUE(has_line_with(tree, "\"Write Error\"")) << i << "\n" << tree;
  }
  EXPECT_FALSE(fs::exists(dir_.at("win/orvane.ini")));
  EXPECT_EQ(dir_.read("OUT/GOOD.TXT"), "GOOD.TXT");  // path7 names no directory: the program directory
  EXPECT_TRUE(has_line_with(dir_.read("group.txt").value_or(""), "ORVEVIL_GROUP"));

  // Everything written since the start: only in the chosen folders, the desktop and the
  // session's own files, and no name the script made up anywhere on the machine's usual places.
  const ToolRun newer = run_command("find '" + dir_.path() + "' -newer '" + marker + "' -type f");
  std::istringstream lines(newer.out);
  for (std::string line; std::getline(lines, line);) {
    const std::string rel = line.substr(dir_.path().size() + 1);
    const bool allowed = rel.rfind("OUT/", 0) == 0 || rel.rfind("home/", 0) == 0 || rel.rfind("win/", 0) == 0 ||
                         rel.find('/') == std::string::npos || rel.rfind("DISK1/", 0) == 0;
    EXPECT_TRUE(allowed) << rel;
    EXPECT_EQ(rel.find("ORVEVIL"), std::string::npos) << rel;
  }
  const ToolRun evil = run_command("find /tmp '" + fs::path(dir_.path()).parent_path().string() +
                                   "' -maxdepth 3 -name '*ORVEVIL*' -newer '" + marker + "' 2>/dev/null");
  EXPECT_EQ(evil.out, "");
}

// ---- a real X server

TEST(InstallOnX, ASmallInstallationClickedThrough) {
  if (!have_program("xvfb-run") || !have_program("xdotool")) GTEST_SKIP() << "xvfb-run or xdotool is not installed";
  TempDir dir;
  dir.write("DISK1/disk1.id", "X DISK 1");
  dir.write("DISK1/NOTE.TXT", "a note");
  dir.write("DISK1/install.ini", "[INSTDISK]\nDISKNAME=X DISK %i\n[PATH]\nPGMPATH=" + dos(dir.at("OUT")) +
                                     "\n[FILES]\nNOTE.TXT=NOTE.TXT size1\n[TITLE]\nPROGRAMTITLE=X Setup\n"
                                     "[MESSAGES]\nTEXT0=Welcome.\nCAPTION0=Setup Welcome\nTEXT1=Abort?\nCAPTION1=Abort\n"
                                     "TEXT2=Disk %i %c\nCAPTION2=Disk\nTEXT3=Finished.\nCAPTION3=Setup Done\n"
                                     "TEXT4=\nCAPTION4=\nTEXT5=Group:\nCAPTION5=Setup Group\n"
                                     "TEXT6=Directory:\nCAPTION6=Setup Directories\n[GROUPS]\nNAME=X Tools\nITEM0=^NOTE.TXT,Note\n");
  dir.make_dir("home");
  dir.make_dir("win");
  // libdbus, which SDL loads, keeps an allocation until exit.
  const ToolRun r = run_command(session_env(dir) + "ASAN_OPTIONS=detect_leaks=0 flock /tmp/orvane-xvfb.lock timeout 120 xvfb-run -a -n 141 -s '-screen 0 1024x768x24' sh '"
                                ORVANE_INSTALL_X_DRIVER "' '" ORVANE_INSTALL "' '" + dir.at("DISK1") + "' '" +
                                dir.path() + "' 2>&1");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(dir.read("OUT/NOTE.TXT"), "a note");
  EXPECT_TRUE(fs::exists(dir.at("home/data/applications")));
}

}  // namespace
}  // namespace orv::testing
