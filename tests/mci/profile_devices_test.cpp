// Devices named in the platform profile: the test driver behind a type that has no Linux device,
// and an extension mapped to a device.
#include <platform/mmsystem.h>

#include <string>

#include "mci_fixture.h"
#include "support/wav_writer.h"

namespace {

using orv::testing::Notice;

// Writes a platform profile into the sandbox and checks that the MCI service acts on it. One entry
// puts a test device with two tracks behind the VCR type, which is then counted, opened and played
// on the manual clock. The other sends an extension to waveaudio. The profile is written after the
// base SetUp and before the test body sends its first command.
class ProfileDevices : public orv::testing::MciTest {
 protected:
  void SetUp() override {
    MciTest::SetUp();
    temp_.write("c/WINDOWS/ORVANE.INI",
                "[mci]\r\nvcr=test:60000,45000\r\n\r\n[mci extensions]\r\nvoc=waveaudio\r\n");
  }
  static DWORD quantity(UINT type) {
    // No test expects 99, so a query that fails without writing is not mistaken for a count of 0.
    DWORD count = 99;
    MCI_SYSINFO_PARMS p{};
    p.lpstrReturn = reinterpret_cast<LPSTR>(&count);
    p.dwRetSize = sizeof count;
    p.wDeviceType = type;
    mciSendCommand(MCI_ALL_DEVICE_ID, MCI_SYSINFO, MCI_SYSINFO_QUANTITY | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&p));
    return count;
  }
};

TEST_F(ProfileDevices, ATestVcrIsCountedOpensByTypeAndPlaysItsTracksOnTheClock) {
  EXPECT_EQ(quantity(MCI_DEVTYPE_VCR), 1u);
  EXPECT_EQ(quantity(MCI_DEVTYPE_DAT), 0u);
  MCIDEVICEID id = 0;
  ASSERT_EQ(open_type("VCR", id), 0u);
  MCI_GETDEVCAPS_PARMS caps{};
  caps.dwItem = MCI_GETDEVCAPS_DEVICE_TYPE;
  ASSERT_EQ(mciSendCommand(id, MCI_GETDEVCAPS, MCI_GETDEVCAPS_ITEM | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&caps)), 0u);
  EXPECT_EQ(caps.dwReturn, MCI_DEVTYPE_VCR);
  EXPECT_EQ(status(id, MCI_STATUS_NUMBER_OF_TRACKS), 2u);
  EXPECT_EQ(status(id, MCI_STATUS_POSITION, 2), 60000u);
  EXPECT_EQ(status(id, MCI_STATUS_LENGTH), 105000u);
  // From 60000 to the end at 60000 + 45000 = 105000 there are 45000 ms to play. The first 10000
  // reach 70000, inside track 2, and the next 35000 reach the end, so the notice is taken at
  // 45000000 us.
  ASSERT_EQ(play(id, MCI_NOTIFY | MCI_FROM, 60000), 0u);
  advance_ms(10000);
  EXPECT_EQ(status(id, MCI_STATUS_POSITION), 70000u);
  EXPECT_EQ(status(id, MCI_STATUS_CURRENT_TRACK), 2u);
  advance_ms(35000);
  EXPECT_EQ(notices(), (std::vector<Notice>{{MCI_NOTIFY_SUCCESSFUL, static_cast<LPARAM>(id), 45000000}}));
  EXPECT_EQ(status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
  // Other settings are refused as the service's own.
  EXPECT_EQ(set_format(id, MCI_FORMAT_TMSF), MCIERR_BAD_TIME_FORMAT);
}

TEST_F(ProfileDevices, AnExtensionTheProfileMapsOpensWithItsDevice) {
  // The extension is in capitals here but in small letters in the profile, so the match must
  // ignore case.
  const std::string file = temp_.at("speech.VOC");
  orv::testing::write_wav_file(file, 11025, 1, 8, std::vector<std::uint8_t>(11025, 0x80));
  MCIDEVICEID id = 0;
  ASSERT_EQ(open_element(file, id), 0u);
  EXPECT_EQ(status(id, MCI_STATUS_LENGTH), 1000u);
}

}  // namespace
