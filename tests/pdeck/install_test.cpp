// `make install`: the suite installed under a fresh prefix runs from there, and the desktop gets a
// valid entry for PDECK, its icons and the MIME types the shared database lacks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/pdtool_runner.h"
#include "support/temp_dir.h"

namespace orv::testing {
namespace {

TEST(PdeckInstall, InstalledSuiteRunsAndTheDesktopEntryValidates) {
  TempDir dir;
  const std::string prefix = dir.make_dir("prefix");
  const std::string build = std::filesystem::path(ORVANE_BIN_DIR).parent_path().string();
  const ToolRun install = run_command("cmake --install '" + build + "' --prefix '" + prefix + "' 2>&1");
  ASSERT_EQ(install.status, 0) << install.out;

  for (const char* file : {"bin/pdeck", "bin/pdeck.hlp", "bin/WINHELP.HLP", "bin/GENMIDI.WTB", "bin/pdtool",
                           "lib/libseqlib.so", "lib/liborvane_platform.so",
                           "share/icons/hicolor/32x32/apps/orvane-pdeck.png",
                           "share/icons/hicolor/128x128/apps/orvane-pdeck.png"}) {
    EXPECT_TRUE(std::filesystem::exists(prefix + "/" + file)) << file;
  }
  // Every host module the build made (video and CD audio too) goes with the suite.
  for (const auto& e : std::filesystem::directory_iterator(build + "/lib")) {
    const std::string name = e.path().filename();
    if (name.rfind("orvane-host-", 0) == 0) {
      EXPECT_TRUE(std::filesystem::exists(prefix + "/lib/" + name)) << name;
    }
  }
  const std::string entry = dir.read("prefix/share/applications/orvane-pdeck.desktop").value_or("");
  EXPECT_NE(entry.find("Exec=\"" + prefix + "/bin/pdeck\" %f"), std::string::npos) << entry;
  EXPECT_NE(entry.find("video/x-orvane-flm;"), std::string::npos) << entry;
  if (have_program("desktop-file-validate")) {
    const ToolRun valid = run_command("desktop-file-validate '" + prefix + "/share/applications/orvane-pdeck.desktop' 2>&1");
    EXPECT_EQ(valid.status, 0) << valid.out;
  }
  if (have_program("update-mime-database")) {
    const ToolRun mime = run_command("update-mime-database '" + prefix + "/share/mime' 2>&1");
    EXPECT_EQ(mime.status, 0) << mime.out;
    EXPECT_TRUE(std::filesystem::exists(prefix + "/share/mime/video/x-orvane-flm.xml")) << mime.out;
  }

  // The installed program finds its libraries and host modules through its own run path.
  dir.write("quit.txt", "quit\n");
  const ToolRun run = run_command("cd '" + dir.path() + "' && env -u LD_LIBRARY_PATH ORVANE_WINDOWS_DIR='" +
                                  dir.path() + "' '" + prefix + "/bin/pdeck' --headless --manual-clock --script quit.txt 2>&1");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(std::filesystem::exists(dir.at("pdeck.ini")));
}

}  // namespace
}  // namespace orv::testing
