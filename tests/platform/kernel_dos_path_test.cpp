/*
 * Checks how DOS paths are turned into host paths and back, and the Windows calls that report
 * folders and module names. Most tests lay out a small tree in the temporary folders that stand
 * for C: and D:, then compare results with paths built by c() and d(). The drive map, the current
 * drive and each drive's current directory are state kept between calls. A test that changes
 * ORVANE_DRIVES therefore calls reset_dos_state() before it asks for anything.
 */
#include <platform/kernel.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/kernel_fixture.h"

namespace {

using orv::dos::FileError;
using orv::testing::ScopedEnv;

class DosPathTest : public orv::testing::KernelTest {};

TEST_F(DosPathTest, ResolvesOntoTheHostIgnoringCase) {
  temp_.write("c/Music/Song.mid", "");
  temp_.write("c/Music/Jazz/take5.MID", "");
  struct Case {
    const char* dos;
    std::string host;
  };
  // Parts that exist come back in the host's spelling and the rest as given: MUSIC becomes Music,
  // while NEW\File.TXT stays as it is. An unmapped drive gives an empty path.
  const Case cases[] = {
      {"C:\\MUSIC\\SONG.MID", c("Music/Song.mid")},
      {"c:\\music\\jazz\\TAKE5.mid", c("Music/Jazz/take5.MID")},
      {"C:/music/./jazz/../Song.mid", c("Music/Song.mid")},
      {"C:\\..\\..\\MUSIC", c("Music")},               // ".." stops at the drive's root
      {"C:\\MUSIC\\\\SONG.MID", c("Music/Song.mid")},  // doubled separators
      {"C:\\MUSIC\\", c("Music")},
      {"C:\\", c()},
      {"C:\\MUSIC\\NEW\\File.TXT", c("Music/NEW/File.TXT")},  // the missing part is kept as given
      {"d:\\Out.wav", d("Out.wav")},
      {"/some/host/Path", "/some/host/Path"},  // host paths pass through
      {"Q:\\MUSIC", ""},                        // not mapped
  };
  for (const auto& row : cases) EXPECT_EQ(orv::dos::to_host_path(row.dos), row.host) << row.dos;
}

TEST_F(DosPathTest, AnExactCaseMatchWinsOverNamesDifferingInCase) {
  temp_.write("c/dir/song.mid", "lower");
  temp_.write("c/dir/Song.mid", "mixed");
  temp_.write("c/dir/SONG.MID", "upper");
  temp_.make_dir("c/Dir");  // a second folder that differs only in case
  EXPECT_EQ(orv::dos::to_host_path("C:\\dir\\Song.mid"), c("dir/Song.mid"));
  EXPECT_EQ(orv::dos::to_host_path("C:\\dir\\song.mid"), c("dir/song.mid"));
  // Without an exact match the first name in byte order is taken.
  EXPECT_EQ(orv::dos::to_host_path("C:\\DIR\\sOnG.MiD"), c("Dir/sOnG.MiD"));
  // "dIR" matches neither folder exactly, and "Dir" comes before "dir" because capitals sort
  // first. That folder is empty, so the file name is kept as given; the other folder is not
  // searched.
  EXPECT_EQ(orv::dos::to_host_path("C:\\dIR\\sOnG.MiD"), c("Dir/sOnG.MiD"));
  // Here the folder matches exactly, and of the three files SONG.MID is first in byte order.
  EXPECT_EQ(orv::dos::to_host_path("C:\\dir\\sOnG.MiD"), c("dir/SONG.MID"));
}

TEST_F(DosPathTest, RelativePathsUseTheDrivesCurrentDirectory) {
  temp_.write("c/Music/Jazz/a.mid", "");
  temp_.write("d/Sub/b.mid", "");
  ASSERT_TRUE(orv::dos::set_current_directory("C:\\MUSIC"));
  ASSERT_TRUE(orv::dos::set_current_directory("d:\\sub"));  // also makes D: current
  EXPECT_EQ(orv::dos::current_drive(), 'D');
  // The directory was set as C:\MUSIC but is reported in the host's spelling. Making D: current
  // has not changed it.
  EXPECT_EQ(orv::dos::current_directory('C'), "C:\\Music");
  EXPECT_EQ(orv::dos::current_directory('d'), "D:\\Sub");
  EXPECT_EQ(orv::dos::current_directory(), "D:\\Sub");

  EXPECT_EQ(orv::dos::to_host_path("b.mid"), d("Sub/b.mid"));
  // Without a separator after the colon the path starts at C:'s own directory, Music, although D:
  // is the current drive.
  EXPECT_EQ(orv::dos::to_host_path("C:jazz\\A.MID"), c("Music/Jazz/a.mid"));
  EXPECT_EQ(orv::dos::to_host_path("C:..\\x"), c("x"));
  // A leading backslash without a drive means the root of the current drive, here D:, not its
  // directory Sub.
  EXPECT_EQ(orv::dos::to_host_path("\\top.txt"), d("top.txt"));
  // "jazz\.." cancels out, which leaves song.mid in C:'s current directory.
  EXPECT_EQ(orv::dos::full_dos_path("C:jazz\\..\\song.mid"), "C:\\Music\\song.mid");
  EXPECT_EQ(orv::dos::full_dos_path("new.pgm"), "D:\\Sub\\new.pgm");

  ASSERT_TRUE(orv::dos::set_current_drive('c'));
  // Going back to C: finds its directory still at Music.
  EXPECT_EQ(orv::dos::to_host_path("jazz"), c("Music/Jazz"));
}

TEST_F(DosPathTest, ChangingDirectoryFailsForMissingPathsAndDrives) {
  temp_.write("c/file.txt", "");
  ASSERT_TRUE(orv::dos::set_current_directory("C:\\"));
  EXPECT_FALSE(orv::dos::set_current_directory("C:\\NOWHERE"));
  EXPECT_EQ(orv::dos::last_error(), FileError::path_not_found);
  // The name exists but is a file, which counts as a path not found.
  EXPECT_FALSE(orv::dos::set_current_directory("C:\\FILE.TXT"));
  EXPECT_EQ(orv::dos::last_error(), FileError::path_not_found);
  EXPECT_FALSE(orv::dos::set_current_directory("Q:\\"));
  EXPECT_EQ(orv::dos::last_error(), FileError::invalid_drive);
  EXPECT_FALSE(orv::dos::set_current_drive('Q'));
  EXPECT_FALSE(orv::dos::current_directory('Q').has_value());
  // None of the failed calls above has moved the current drive or directory.
  EXPECT_EQ(orv::dos::current_directory(), "C:\\");
  EXPECT_EQ(orv::dos::current_drive(), 'C');
}

TEST_F(DosPathTest, ACurrentDirectoryThatVanishesFallsBackToTheRoot) {
  temp_.make_dir("c/gone");
  ASSERT_TRUE(orv::dos::set_current_directory("C:\\GONE"));
  std::filesystem::remove(c("gone"));
  EXPECT_EQ(orv::dos::current_directory('C'), "C:\\");
  // A drive whose folder is missing has no current directory (the drive is not ready).
  std::filesystem::remove_all(d());
  EXPECT_FALSE(orv::dos::current_directory('D').has_value());
}

TEST_F(DosPathTest, HostPathsInDosForm) {
  // E: and F: share a folder that lies inside C:'s, so one host path can belong to three drives.
  ScopedEnv drives("ORVANE_DRIVES", "C=" + c() + ",D=" + d() + ",E=" + c("Music") + ",F=" + c("Music"));
  orv::testing_hooks::reset_dos_state();
  EXPECT_EQ(orv::dos::to_dos_path(c("Docs/Read Me.txt")), "C:\\Docs\\Read Me.txt");
  EXPECT_EQ(orv::dos::to_dos_path(c()), "C:\\");
  EXPECT_EQ(orv::dos::to_dos_path(c("Music/Song.mid")), "E:\\Song.mid");  // the longest folder, lowest letter
  // "Musical" begins with the letters of "Music" but is another folder, so neither E: nor F:
  // applies.
  EXPECT_EQ(orv::dos::to_dos_path(c("Musical/x")), "C:\\Musical\\x");    // whole names only
  // The dots are resolved by the text alone; none of these folders exists.
  EXPECT_EQ(orv::dos::to_dos_path(c("a/./b/../Song.mid")), "C:\\a\\Song.mid");
  EXPECT_EQ(orv::dos::to_dos_path(d() + "//x//"), "D:\\x");
  EXPECT_EQ(orv::dos::to_dos_path("/not/on/a/drive"), "");
}

TEST_F(DosPathTest, DriveMapComesFromThePlatformProfile) {
  ScopedEnv no_override("ORVANE_DRIVES", std::nullopt);
  ScopedEnv home("HOME", temp_.at("home"));
  orv::testing_hooks::reset_dos_state();
  // With neither the variable nor a profile, C: is the host's root and H: the home folder.
  EXPECT_EQ(orv::dos::drive_folder('C'), "/");
  EXPECT_EQ(orv::dos::drive_folder('h'), temp_.at("home"));
  EXPECT_FALSE(orv::dos::drive_folder('D').has_value());

  // Before the file exists its path has the default spelling; once it does, the name found on the
  // host is returned.
  EXPECT_EQ(orv::dos::platform_profile_path(), win("ORVANE.INI"));
  // The lines also check the reading itself: spaces around "=" and a final slash are dropped,
  // letters may be small, and "~" stands for HOME.
  temp_.write("c/WINDOWS/orvane.ini", "[Drives]\nd = " + d() + "\nH=\nc=" + c() + "/\nM=~/Music\n");
  EXPECT_EQ(orv::dos::platform_profile_path(), win("orvane.ini"));
  // A change of the profile is seen without a restart.
  EXPECT_EQ(orv::dos::drive_folder('D'), d());
  EXPECT_FALSE(orv::dos::drive_folder('H').has_value());  // an empty value removes a drive
  EXPECT_EQ(orv::dos::drive_folder('C'), c());
  EXPECT_EQ(orv::dos::drive_folder('M'), temp_.at("home/Music"));
  EXPECT_EQ(orv::dos::to_host_path("d:\\x"), d("x"));
}

TEST_F(DosPathTest, DrivesVariableReplacesTheWholeMap) {
  // Spaces around entries are ignored, and a malformed entry does not keep later ones from being
  // read: "y" is still mapped.
  ScopedEnv drives("ORVANE_DRIVES", " X=" + d() + " , bad, 7=/tmp ,y=relative");
  orv::testing_hooks::reset_dos_state();
  EXPECT_EQ(orv::dos::drive_folder('X'), d());
  // C: has no default here, as the variable replaces the map instead of adding to it.
  EXPECT_FALSE(orv::dos::drive_folder('C').has_value());
  ASSERT_TRUE(orv::dos::drive_folder('Y').has_value());
  EXPECT_EQ(orv::dos::drive_folder('Y')->front(), '/');  // made absolute
}

TEST_F(DosPathTest, WindowsAndSystemDirectories) {
  char buffer[256];
  const UINT length = GetWindowsDirectory(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "C:\\WINDOWS");
  EXPECT_EQ(length, 10u);
  // On success the length leaves out the terminating null, 10 for C:\WINDOWS; when the buffer is
  // too small, the size needed includes it, 10 + 1 = 11.
  EXPECT_EQ(GetWindowsDirectory(buffer, 5), 11u);  // too small: the size needed
  EXPECT_EQ(GetSystemDirectory(buffer, sizeof buffer), 17u);
  EXPECT_STREQ(buffer, "C:\\WINDOWS\\SYSTEM");
  EXPECT_TRUE(std::filesystem::is_directory(win("SYSTEM")));

  // Without the override: the XDG configuration folder, else ~/.config; created on first use.
  ScopedEnv no_override("ORVANE_WINDOWS_DIR", std::nullopt);
  {
    // The folder lies on drive C:, so the result can be given in DOS form.
    ScopedEnv config("XDG_CONFIG_HOME", c("cfg"));
    GetWindowsDirectory(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "C:\\cfg\\orvane");
    EXPECT_TRUE(std::filesystem::is_directory(c("cfg/orvane")));
  }
  // The variable has to be unset before HOME is used for the fallback.
  ScopedEnv no_config("XDG_CONFIG_HOME", std::nullopt);
  ScopedEnv home("HOME", c("home"));
  GetWindowsDirectory(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "C:\\home\\.config\\orvane");
}

TEST_F(DosPathTest, ModuleFileNameIsTheProgramInDosForm) {
  // Mapping C: to the host's root gives the test program a DOS path wherever it was built.
  ScopedEnv drives("ORVANE_DRIVES", "C=/");
  orv::testing_hooks::reset_dos_state();
  std::string expected = "C:" + std::filesystem::read_symlink("/proc/self/exe").string();
  for (auto& ch : expected) ch = ch == '/' ? '\\' : ch;
  char buffer[1024];
  EXPECT_EQ(GetModuleFileName(nullptr, buffer, sizeof buffer), static_cast<int>(expected.size()));
  EXPECT_EQ(buffer, expected);
  // A buffer of 4 holds three characters and the terminating null, so the name is cut to "C:\" and
  // 3 is returned.
  EXPECT_EQ(GetModuleFileName(nullptr, buffer, 4), 3);
  EXPECT_STREQ(buffer, "C:\\");

  // A library names its own file once it has told where it lives.
  static int instance_tag;
  const HINSTANCE library = reinterpret_cast<HINSTANCE>(&instance_tag);
  // The address of a function identifies the library file that contains it; GlobalAlloc is in the
  // platform library, whose name is expected below.
  orv::kernel::register_module_file(library, reinterpret_cast<const void*>(&GlobalAlloc));
  GetModuleFileName(library, buffer, sizeof buffer);
  EXPECT_TRUE(std::string(buffer).ends_with("\\liborvane_platform.so")) << buffer;
}

}  // namespace
