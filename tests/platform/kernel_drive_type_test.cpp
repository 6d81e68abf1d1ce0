/*
 * Checks how GetDriveType classifies a drive number, with a made-up mount table and device tree in
 * place of the host's own. The single test writes both into the temporary directory, points the
 * hook at them, maps drive letters through ORVANE_DRIVES and compares a table of expected kinds.
 * The mapping and the reset come before the first query.
 */
#include <platform/kernel.h>

#include <gtest/gtest.h>

#include <string>

#include "support/kernel_fixture.h"

namespace {

using orv::testing::ScopedEnv;

class DriveTypeTest : public orv::testing::KernelTest {};

TEST_F(DriveTypeTest, KindComesFromTheMountHoldingTheDrive) {
  for (const char* folder : {"fixed", "net", "cd", "usb", "usb/part", "with space", "ssh"}) temp_.make_dir(folder);
  // Drive folders are matched against the mounts after following links.
  const std::string base = std::filesystem::canonical(temp_.path()).string();
  // Mount points escape blanks as \040; a partition's removable flag sits on its disk.
  temp_.write("mountinfo",
              "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
              "30 22 0:40 / " + base + "/net rw shared:5 - nfs4 server:/export rw\n"
              "31 22 11:0 / " + base + "/cd ro - iso9660 /dev/sr0 ro\n"
              "32 22 8:17 / " + base + "/usb rw - vfat /dev/sdb1 rw\n"
              "33 22 8:2 / " + base + "/with\\040space rw - cifs //host/share rw\n"
              "34 22 0:50 / " + base + "/ssh rw - fuse.sshfs me@host: rw\n"
              "garbage line\n");
  // Only the "/" line covers the "fixed" folder, so drive C gets its kind from device 8:1, whose
  // flag of 0 means not removable.
  temp_.write("sys/8:1/removable", "0\n");
  temp_.write("sys/sdb/removable", "1\n");
  temp_.write("sys/sdb/8:17/partition", "1\n");
  // The link leads from 8:17 into the sdb folder, so the flag of 1 lies one level above the
  // partition, which has none itself.
  std::filesystem::create_directory_symlink(temp_.at("sys/sdb/8:17"), temp_.at("sys/8:17"));
  orv::testing_hooks::set_mount_table(temp_.at("mountinfo"), temp_.at("sys"));

  ScopedEnv drives("ORVANE_DRIVES", "A=" + temp_.at("usb/part") + ",C=" + temp_.at("fixed") + ",D=" +
                                        temp_.at("cd") + ",N=" + temp_.at("net") + ",S=" + temp_.at("with space") +
                                        ",T=" + temp_.at("ssh") + ",M=" + temp_.at("missing"));
  orv::testing_hooks::reset_dos_state();
  struct Case {
    char drive;
    UINT expected;
  };
  // M is mapped to a folder that does not exist and B is not mapped, which gives two different
  // answers.
  const Case cases[] = {
      {'A', DRIVE_REMOVABLE}, {'C', DRIVE_FIXED},  {'D', DRIVE_REMOTE},        {'N', DRIVE_REMOTE},
      {'S', DRIVE_REMOTE},    {'T', DRIVE_REMOTE}, {'M', DRIVE_CANNOTDETERMINE}, {'B', DRIVE_DOESNOTEXIST},
  };
  // Drive numbers start at zero: 'C' - 'A' is 2, and 25 is the last one, so -1 and 26 lie just
  // outside the range.
  for (const auto& row : cases) EXPECT_EQ(GetDriveType(row.drive - 'A'), row.expected) << row.drive;
  EXPECT_EQ(GetDriveType(-1), DRIVE_DOESNOTEXIST);
  EXPECT_EQ(GetDriveType(26), DRIVE_DOESNOTEXIST);

  // Without a mount table to read, an existing folder is taken as a fixed disk.
  orv::testing_hooks::set_mount_table(temp_.at("no-such-file"), temp_.at("sys"));
  EXPECT_EQ(GetDriveType('N' - 'A'), DRIVE_FIXED);
}

}  // namespace
