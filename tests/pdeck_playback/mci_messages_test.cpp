// The MCI error box: PDECK's text for every code, after the beep, in the player's window.
#include <gtest/gtest.h>

#include "pdeck/pdeck_fixture.h"

namespace orv::pdeck::testing {
namespace {

// Feeds codes to ShowMciError from a table, then reaches the same kind of box through OpenMedia
// with a device that is not there. Both tests call start() first, as it returns the window they
// work on. The outcome is read from boxes_, which collects boxes and beeps in the order of the
// calls, so box i belongs to table row i.
class MciMessages : public PdeckTest {};

TEST_F(MciMessages, EveryCodeShowsItsOwnTextUnderMciError) {
  struct Case {
    DWORD code;
    const char* text;
  };
  // Texts are compared whole, so spelling and spacing count. Of the path passed below, 275 and 296
  // show only TUNE.XYZ and 281 only .XYZ; 277 has no text of its own and gets that of 262.
  const Case cases[] = {
      {262, "An error occured initializing the MCI device. Please check Drivers in the Control Panel."},
      {264, "Insufficient memory for opening this MCI device. Please close other applications and try again."},
      {265, "Unable to load MCI driver."},
      {266, "Unable to load MCI driver."},
      {275, "An error occured reading file TUNE.XYZ."},
      {281, "There is no MCI device linked to file extension .XYZ. Please check Drivers in the Control Panel."},
      {291, "The MCI device is allready used by another application. Please close this program and try again."},
      {296, "The file TUNE.XYZ has an unknown file format."},
      {306, "No driver installed for this MCI device."},
      {320, "The Wave output port is used by another application. Please close this program and try again."},
      {322, "The Wave input port is used by another application. Please close this program and try again."},
      {326, "Format of the Wave file is not supported by the selected sound card."},
      {328, "Format of the Wave file is not supported by the selected sound card."},
      {337, "The Midi device is used by another application. Please close this program and try again."},
      {343, "No driver for Midi I/O installed!  Please install the driver for your Midi device and try again."},
      {277, "An error occured initializing the MCI device. Please check Drivers in the Control Panel."},  // any other
  };
  MediaWindow& w = start();
  for (const Case& c : cases) w.ShowMciError(c.code, "C:\\SONGS\\TUNE.XYZ");
  const auto& boxes = boxes_.boxes();
  // A mismatch has to stop the test here, since the loop indexes boxes by the table's length.
  ASSERT_EQ(boxes.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(boxes[i].text, cases[i].text) << "code " << cases[i].code;
    EXPECT_EQ(boxes[i].caption, "MCI Error");
    // Only the icon bits are compared; the mask drops the button bits.
    EXPECT_EQ(boxes[i].style & MB_ICONMASK, MB_ICONHAND);
    EXPECT_EQ(boxes[i].owner, hwnd());
  }
  EXPECT_EQ(boxes_.beeps(), std::vector<UINT>(std::size(cases), MB_ICONHAND));
}

TEST_F(MciMessages, ADeviceThatIsNotInstalledLeavesNothingOpen) {
  MediaWindow& w = start();
  w.OpenMedia(nullptr, "vcr");
  run();
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].text, "No driver installed for this MCI device.");
  // The failed open must leave the handle at 0 and the caption at the program's own name.
  EXPECT_EQ(w.Handle, 0u);
  char caption[64] = {};
  GetWindowText(hwnd(), caption, sizeof caption);
  EXPECT_STREQ(caption, "Orvane PlayDeck Light");
}

}  // namespace
}  // namespace orv::pdeck::testing
