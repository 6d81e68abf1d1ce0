// Drawing markup labels: colours of a selected row around a transparent picture, a picture taller
// than its row, the focus action, and "@" ending a name.
#include <platform/gdi_surface.h>

#include "app/dialogs/markup_item.h"
#include "dialogs_fixture.h"

namespace orv::pdeck::testing {
namespace {

using dialogs::ItemColours;

class MarkupItemTest : public PdeckTest {
 protected:
  MarkupItemTest() : dc_(CreateCompatibleDC(nullptr)), bitmap_(CreateCompatibleBitmap(dc_, 120, 16)) {
    old_ = SelectObject(dc_, reinterpret_cast<HGDIOBJ>(bitmap_));
    // A window colour no picture uses, so that every pixel tells whether it was drawn.
    DeleteObject(colours_.window_brush);
    colours_.window_brush = CreateSolidBrush(kWindow);
  }
  ~MarkupItemTest() override {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  // Draws `label` as a list entry over the whole 120 x 16 surface, after filling it with `under`.
  bool draw(const std::string& label, UINT state, UINT action = ODA_DRAWENTIRE, std::uint32_t under = 0x123456) {
    orv::gdi::dc_surface(dc_)->fill(under);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_LISTBOX;
    item.itemAction = action;
    item.itemState = state;
    item.hDC = dc_;
    item.rcItem = {0, 0, 120, 16};
    item.itemData = label.empty() ? 0 : dialogs::NewLabel(label);
    framework::TMessage msg{nullptr, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item), 0};
    const bool handled = dialogs::DrawMarkupItem(colours_, msg) && msg.Result == TRUE;
    if (item.itemData != 0) {
      DELETEITEMSTRUCT gone{ODT_LISTBOX, 0, 0, nullptr, item.itemData};
      framework::TMessage del{nullptr, WM_DELETEITEM, 0, reinterpret_cast<LPARAM>(&gone), 0};
      dialogs::DrawMarkupItem(colours_, del);
    }
    return handled;
  }
  std::uint32_t at(int x, int y) const { return orv::gdi::dc_surface(dc_)->at(x, y); }
  std::vector<std::uint32_t> pixels() const {
    std::vector<std::uint32_t> all;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 120; ++x) all.push_back(at(x, y));
    }
    return all;
  }
  static constexpr COLORREF kWindow = RGB(0, 128, 128);
  std::uint32_t window() const { return orv::gdi::xrgb_of(kWindow); }
  std::uint32_t highlight() const { return orv::gdi::xrgb_of(GetSysColor(COLOR_HIGHLIGHT)); }

  ItemColours colours_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

TEST_F(MarkupItemTest, ASelectedRowKeepsItsHighlightAroundATransparentPicture) {
  // "@T" with no text: no indent, the folder at left + 2, one pixel below the centred top.
  const int y = 1 + (16 - 12) / 2;
  for (const auto& [state, background] : {std::pair{UINT{ODS_SELECTED}, highlight()}, std::pair{UINT{0}, window()}}) {
    ASSERT_TRUE(draw("@T@BDR_DIROPEN@T C:\\", state));
    EXPECT_EQ(at(0, 0), background);
    EXPECT_EQ(at(2 + 1, y), background);                             // the picture's clear first row
    EXPECT_EQ(at(2 + 1, y + 1), orv::gdi::xrgb(168, 124, 24));       // the folder's tab below it
    EXPECT_EQ(at(1, y + 1), background);                             // nothing left of left + 2
    bool text = false;                                               // the text right after it
    for (int x = 18; x < 40; ++x) {
      for (int yy = 0; yy < 16; ++yy) text = text || at(x, yy) != background;
    }
    EXPECT_TRUE(text);
  }
}

TEST_F(MarkupItemTest, APictureTallerThanTheRowIsCutToTheRowMinusTwo) {
  ASSERT_TRUE(draw("@BMCI_FILE", 0));
  EXPECT_EQ(at(2 + 6, 1), window());                           // the picture's clear first row at top + 1
  EXPECT_EQ(at(2 + 6, 2), orv::gdi::xrgb(0, 0, 0));            // the page's edge
  EXPECT_EQ(at(2 + 6, 14), orv::gdi::xrgb(255, 255, 255));     // the page, down to the 14th row
  EXPECT_EQ(at(2 + 6, 15), window());                          // and no further, though it is white there
}

TEST_F(MarkupItemTest, LabelsDrawTheSameUpToAnAtSignAndAMissingPictureIsSkipped) {
  ASSERT_TRUE(draw("@BFL_MID@T song.mid", ODS_SELECTED));
  const auto plain = pixels();
  ASSERT_TRUE(draw("@BFL_MID@T song.mid@x.mid", ODS_SELECTED));
  EXPECT_EQ(pixels(), plain);
  ASSERT_TRUE(draw("@BNO_SUCH@T song.mid", ODS_SELECTED));
  const auto without = pixels();
  ASSERT_TRUE(draw("@T song.mid", ODS_SELECTED));
  EXPECT_EQ(pixels(), without);
  ASSERT_TRUE(draw("", ODS_SELECTED));  // no label: an empty row in the right colour
  EXPECT_EQ(pixels(), std::vector<std::uint32_t>(120 * 16, highlight()));
}

TEST_F(MarkupItemTest, AFocusChangeOnlyInvertsTheFocusFrame) {
  ASSERT_TRUE(draw("@BFL_MID@T song.mid", 0, ODA_FOCUS, 0x000000));
  EXPECT_EQ(at(60, 8), 0u);    // inside: untouched
  EXPECT_NE(at(0, 0), 0u);     // the dotted frame
}

TEST_F(MarkupItemTest, OnlyListsAreAnswered) {
  DRAWITEMSTRUCT button{};
  button.CtlType = ODT_BUTTON;
  framework::TMessage msg{nullptr, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&button), 0};
  EXPECT_FALSE(dialogs::DrawMarkupItem(colours_, msg));
  framework::TMessage edit{nullptr, WM_CTLCOLOR, 0, MAKELPARAM(0, CTLCOLOR_EDIT), 0};
  EXPECT_FALSE(dialogs::DrawMarkupItem(colours_, edit));
  framework::TMessage list{nullptr, WM_CTLCOLOR, 0, MAKELPARAM(0, CTLCOLOR_LISTBOX), 0};
  EXPECT_TRUE(dialogs::DrawMarkupItem(colours_, list));
  EXPECT_EQ(list.Result, reinterpret_cast<LRESULT>(colours_.window_brush));
}

}  // namespace
}  // namespace orv::pdeck::testing
