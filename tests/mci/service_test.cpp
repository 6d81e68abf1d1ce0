// The service itself: which devices exist, what opening fails with, and the error texts.
#include <platform/mmsystem.h>

#include <string>

#include "mci_fixture.h"
#include "support/wav_writer.h"

namespace {

// Both helpers ask MCI_ALL_DEVICE_ID, so they question the service itself and need no open device.
class MciService : public orv::testing::MciTest {
 protected:
  static DWORD quantity(UINT type) {
    // Starts at a value that no test expects, so a call that succeeds without writing the count
    // can't pass for 0 or 1.
    DWORD count = 99;
    MCI_SYSINFO_PARMS p{};
    // For a quantity, lpstrReturn receives a DWORD and not text, hence the cast and the size of a
    // DWORD.
    p.lpstrReturn = reinterpret_cast<LPSTR>(&count);
    p.dwRetSize = sizeof count;
    p.wDeviceType = type;
    const MCIERROR e = mciSendCommand(MCI_ALL_DEVICE_ID, MCI_SYSINFO, MCI_SYSINFO_QUANTITY | MCI_WAIT,
                                      reinterpret_cast<DWORD_PTR>(&p));
    // A failed query gives ~0u, so it can't be mistaken for "no devices of this type", which is 0.
    return e == 0 ? count : ~0u;
  }
  // Device numbers count from 1. The text starts zeroed, so it is a terminated string even when
  // the call writes nothing; callers that expect a failure pass `error`.
  static std::string name(UINT type, DWORD number, MCIERROR* error = nullptr) {
    char text[32] = {};
    MCI_SYSINFO_PARMS p{};
    p.lpstrReturn = text;
    p.dwRetSize = sizeof text;
    p.dwNumber = number;
    p.wDeviceType = type;
    const MCIERROR e = mciSendCommand(MCI_ALL_DEVICE_ID, MCI_SYSINFO, MCI_SYSINFO_NAME | MCI_WAIT,
                                      reinterpret_cast<DWORD_PTR>(&p));
    if (error) *error = e;
    return text;
  }
};

TEST_F(MciService, SysinfoCountsAndNamesTheInstalledDevicesOfEachType) {
  // The count of 0 for CD audio below holds without this setting, so a value from the surrounding
  // environment must not reach the test.
  orv::testing::ScopedEnv no_cd("ORVANE_CDAUDIO", std::nullopt);
  EXPECT_EQ(quantity(MCI_DEVTYPE_WAVEFORM_AUDIO), 1u);
  EXPECT_EQ(name(MCI_DEVTYPE_WAVEFORM_AUDIO, 1), "waveaudio");
  MCIERROR error = 0;
  name(MCI_DEVTYPE_WAVEFORM_AUDIO, 2, &error);
  EXPECT_EQ(error, MCIERR_OUTOFRANGE);
  // Nothing stands behind these without a setting.
  for (UINT type : {MCI_DEVTYPE_CD_AUDIO, MCI_DEVTYPE_OVERLAY, MCI_DEVTYPE_DAT, MCI_DEVTYPE_VCR, MCI_DEVTYPE_VIDEODISC}) {
    EXPECT_EQ(quantity(type), 0u) << type;
  }
}

TEST_F(MciService, OpenFailuresComeAsTheirCodes) {
  const std::string wav = temp_.at("ok.wav");
  orv::testing::write_wav_file(wav, 22050, 1, 16, std::vector<std::uint8_t>(100));
  const std::string bad = temp_.write("bad.wav", "RIFF\x04\x00\x00\x00WAVX");
  const std::string fast = temp_.at("fast.wav");
  orv::testing::write_wav_file(fast, 96000, 2, 16, std::vector<std::uint8_t>(400));
  // The file exists, so opening it can fail on its extension but not on a missing file.
  temp_.write("song.xyz", "x");
  struct Case {
    const char* what;
    std::string element;
    const char* type;
    MCIERROR expected;
  };
  // A case with a type opens the device by name without a file; a null type opens the element and
  // leaves the device to be found from its extension.
  const Case cases[] = {
      {"no device for the extension", temp_.at("song.xyz"), nullptr, MCIERR_EXTENSION_NOT_FOUND},
      {"missing file", temp_.at("gone.wav"), nullptr, MCIERR_FILE_NOT_FOUND},
      {"not a wave file", bad, nullptr, MCIERR_INVALID_FILE},
      {"a rate the output cannot play", fast, nullptr, MCIERR_WAVE_OUTPUTSUNSUITABLE},
      {"unknown device name", "", "jukebox", MCIERR_INVALID_DEVICE_NAME},
      {"a device nothing stands behind", "", "videodisc", MCIERR_DEVICE_NOT_INSTALLED},
      {"a file device without its file", "", "waveaudio", MCIERR_FILENAME_REQUIRED},
  };
  for (const auto& c : cases) {
    MCIDEVICEID id = 77;
    const MCIERROR e = c.type ? open_type(c.type, id) : open_element(c.element, id);
    EXPECT_EQ(e, c.expected) << c.what;
  }
  MCIDEVICEID id = 0;
  // A device that did open is needed here: with a valid id, the unknown command and the null
  // parameter block are what gets refused, while id + 100 tests the id itself.
  ASSERT_EQ(open_element(wav, id), 0u);
  EXPECT_EQ(mciSendCommand(id + 100, MCI_PLAY, 0, 0), MCIERR_INVALID_DEVICE_ID);
  EXPECT_EQ(mciSendCommand(id, 0x0999, 0, 0), MCIERR_UNRECOGNIZED_COMMAND);
  EXPECT_EQ(mciSendCommand(id, MCI_STATUS, MCI_STATUS_ITEM, 0), MCIERR_NULL_PARAMETER_BLOCK);
  EXPECT_EQ(mciSendCommand(id + 100, MCI_CLOSE, MCI_WAIT, 0), MCIERR_INVALID_DEVICE_ID);
}

TEST_F(MciService, ErrorStringsAreExactAndCutToTheBuffer) {
  EXPECT_EQ(error_text(MCIERR_DEVICE_NOT_INSTALLED), "No driver is installed for this MCI device.");
  EXPECT_EQ(error_text(MCIERR_EXTENSION_NOT_FOUND), "No MCI device plays files with this extension.");
  EXPECT_EQ(error_text(MCIERR_INVALID_FILE), "The file is damaged or not in a format the device plays.");
  // Six bytes hold five characters and the terminator, so the text is cut to "The f" and the call
  // still returns TRUE.
  char small[6] = "xxxxx";
  EXPECT_TRUE(mciGetErrorString(MCIERR_FILE_NOT_FOUND, small, sizeof small));
  EXPECT_STREQ(small, "The f");
  // Filled beforehand, so the empty string afterwards shows that an unknown code clears the
  // buffer.
  char none[8] = "x";
  EXPECT_FALSE(mciGetErrorString(12345, none, sizeof none));
  EXPECT_STREQ(none, "");
  // 0 is the success code; it has no error text either.
  EXPECT_FALSE(mciGetErrorString(0, none, sizeof none));
}

}  // namespace
