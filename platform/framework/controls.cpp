// Control objects: a new control in the parent, or an item of the parent dialog's template bound
// when the dialog is set up; either way the object then receives the control's messages.
#include <platform/framework_windows.h>

#include "controls/control_base.h"

namespace orv::framework {

namespace {

constexpr DWORD kControlStyle = WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP;

// A null text is sent as "", so the control is never handed a null string.
LPARAM text_param(const char* text) { return reinterpret_cast<LPARAM>(text != nullptr ? text : ""); }

int as_int(LRESULT r) { return static_cast<int>(r); }

}  // namespace

// Only fills in Attr; the window itself is made by Create.
TControl::TControl(TWindowsObject* parent, int id, const char* title, int x, int y, int w, int h)
    : TWindow(parent, title) {
  Attr.Style = kControlStyle;
  Attr.Id = id;
  Attr.X = x;
  Attr.Y = y;
  Attr.W = w;
  Attr.H = h;
}

// For an item of a dialog template the id is enough, as position and style come from the template.
TControl::TControl(TWindowsObject* parent, int resourceId) : TWindow(parent, nullptr), from_resource_(true) {
  Attr.Id = resourceId;
}

// Gives the object its window, either a new one or the dialog's item with the same id. The second
// way needs the parent's window to exist, which is the case when the dialog's SetupWindow creates
// its children. A call on a control that has its window changes nothing.
bool TControl::Create() {
  if (HWindow != nullptr) return true;
  orv::controls::register_control_classes();
  if (!from_resource_) return TWindow::Create();
  HWND dialog = Parent() != nullptr ? Parent()->HWindow : nullptr;
  HWND item = dialog != nullptr ? GetDlgItem(dialog, Attr.Id) : nullptr;
  if (item == nullptr) return false;
  // Subclassing keeps the item's own procedure as the default, so it goes on drawing and behaving
  // as its class does.
  Bind(item, true);
  // TWindow::Create would call this, but a template item does not pass through it.
  SetupWindow();
  return true;
}

TButton::TButton(TWindowsObject* parent, int id, const char* text, int x, int y, int w, int h, bool isDefault)
    : TControl(parent, id, text, x, y, w, h) {
  Attr.Style |= isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

TCheckBox::TCheckBox(TWindowsObject* parent, int id, const char* text, int x, int y, int w, int h)
    : TButton(parent, id, text, x, y, w, h, false) {
  // The button type is a number in the low bits and not a set of flags, so the type set by TButton
  // is cleared before the new one goes in.
  Attr.Style = (Attr.Style & ~BS_TYPEMASK) | BS_AUTOCHECKBOX;
}

// Only the unchecked state turns into checked; a greyed box becomes unchecked.
void TCheckBox::Toggle() { SetCheck(GetCheck() == BF_UNCHECKED ? BF_CHECKED : BF_UNCHECKED); }
UINT TCheckBox::GetCheck() const { return static_cast<UINT>(SendMsg(BM_GETCHECK, 0, 0)); }
void TCheckBox::SetCheck(UINT state) { SendMsg(BM_SETCHECK, state, 0); }

TRadioButton::TRadioButton(TWindowsObject* parent, int id, const char* text, int x, int y, int w, int h)
    : TCheckBox(parent, id, text, x, y, w, h) {
  // Without the mask, the 9 of BS_AUTORADIOBUTTON on top of the 3 of BS_AUTOCHECKBOX would give
  // 11, which is another button type.
  Attr.Style = (Attr.Style & ~BS_TYPEMASK) | BS_AUTORADIOBUTTON;
}

TGroupBox::TGroupBox(TWindowsObject* parent, int id, const char* text, int x, int y, int w, int h)
    : TControl(parent, id, text, x, y, w, h) {
  // The style is set anew rather than extended, because a group box must not be a tab stop.
  Attr.Style = WS_CHILD | WS_VISIBLE | BS_GROUPBOX;
}

TStatic::TStatic(TWindowsObject* parent, int id, const char* text, int x, int y, int w, int h)
    : TControl(parent, id, text, x, y, w, h) {
  // WS_TABSTOP is left out, since a static text takes no focus.
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT;
}

int TStatic::GetTextLen() const { return HWindow != nullptr ? GetWindowTextLength(HWindow) : 0; }

int TStatic::GetText(char* buffer, int size) const {
  if (buffer == nullptr || size <= 0) return 0;
  // The caller gets an empty string even when there is no window to read from.
  buffer[0] = '\0';
  return HWindow != nullptr ? GetWindowText(HWindow, buffer, size) : 0;
}

std::string TStatic::GetText() const {
  // The extra place is for the terminator: "abc" gives a length of 3 and a buffer of 4, and the
  // resize to the 3 characters copied drops the NUL again.
  std::string text(static_cast<std::size_t>(GetTextLen()) + 1, '\0');
  text.resize(static_cast<std::size_t>(GetText(text.data(), static_cast<int>(text.size()))));
  return text;
}

void TStatic::SetText(const char* text) {
  if (HWindow != nullptr) SetWindowText(HWindow, text != nullptr ? text : "");
}

TEdit::TEdit(TWindowsObject* parent, int id, const char* text, int x, int y, int w, int h, int textLimit,
             bool multiLine)
    : TStatic(parent, id, text, x, y, w, h), text_limit_(textLimit) {
  // Replaces the style that TStatic has just set and so makes the control a tab stop again.
  Attr.Style = kControlStyle | WS_BORDER | ES_LEFT | ES_AUTOHSCROLL;
  if (multiLine) Attr.Style |= ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL;
}

TEdit::TEdit(TWindowsObject* parent, int resourceId, int textLimit) : TStatic(parent, resourceId), text_limit_(textLimit) {}

// The limit can only be sent once the window exists. Created and template controls both pass
// through here.
void TEdit::SetupWindow() {
  TStatic::SetupWindow();
  // text_limit_ counts the terminator and the control does not: a limit of 21 allows 20
  // characters. With 0 or less the control keeps its own limit.
  if (text_limit_ > 0) SendMsg(EM_LIMITTEXT, static_cast<WPARAM>(text_limit_ - 1), 0);
}

// Replaces the selected text, or inserts at the caret when nothing is selected.
void TEdit::Insert(const char* text) { SendMsg(EM_REPLACESEL, 0, text_param(text)); }

void TEdit::SetSelection(int start, int end) {
  // Both ends travel as 16-bit halves of lParam, so an end of -1 arrives as 0xFFFF.
  SendMsg(EM_SETSEL, 0, MAKELPARAM(static_cast<WORD>(start), static_cast<WORD>(end)));
}

void TEdit::GetSelection(int& start, int& end) const {
  // One value carries both ends, the start in the low word and the end in the high word, so each
  // is between 0 and 65535.
  auto sel = static_cast<DWORD>(SendMsg(EM_GETSEL, 0, 0));
  start = LOWORD(sel);
  end = HIWORD(sel);
}

void TEdit::SetReadOnly(bool readOnly) { SendMsg(EM_SETREADONLY, readOnly ? TRUE : FALSE, 0); }
int TEdit::GetNumLines() const { return as_int(SendMsg(EM_GETLINECOUNT, 0, 0)); }
bool TEdit::IsModified() const { return SendMsg(EM_GETMODIFY, 0, 0) != 0; }

// ---- Lists

TListBox::Messages TListBox::ListMessages() {
  // The entries are matched to the fields of Messages by position, so this table and the one for
  // combo boxes must keep the same order.
  return {LB_ADDSTRING, LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT, LB_GETCOUNT,
          LB_GETCURSEL, LB_SETCURSEL,    LB_FINDSTRING,   LB_GETTEXTLEN,   LB_GETTEXT};
}

// A combo box has its own message numbers for the same operations. Swapping the table lets
// TComboBox use the list methods below unchanged.
TListBox::Messages TListBox::ComboMessages() {
  return {CB_ADDSTRING, CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT,  CB_GETCOUNT,
          CB_GETCURSEL, CB_SETCURSEL,    CB_FINDSTRING,   CB_GETLBTEXTLEN, CB_GETLBTEXT};
}

TListBox::TListBox(TWindowsObject* parent, int id, int x, int y, int w, int h)
    : TListBox(parent, id, x, y, w, h, ListMessages()) {
  // LBS_NOTIFY makes the list report selections and double-clicks to its parent.
  Attr.Style = kControlStyle | WS_BORDER | WS_VSCROLL | LBS_NOTIFY;
}

TListBox::TListBox(TWindowsObject* parent, int resourceId)
    : TListBox(parent, resourceId, ListMessages()) {}

TListBox::TListBox(TWindowsObject* parent, int id, int x, int y, int w, int h, const Messages& m)
    : TControl(parent, id, nullptr, x, y, w, h), msg_(m) {}

// The result is the new item's index, or a negative number on failure.
int TListBox::AddString(const char* text) { return as_int(SendMsg(msg_.add, 0, text_param(text))); }
int TListBox::InsertString(const char* text, int index) {
  // An index of -1 puts the text at the end; unlike AddString, this does not sort it in.
  return as_int(SendMsg(msg_.insert, static_cast<WPARAM>(index), text_param(text)));
}
int TListBox::DeleteString(int index) { return as_int(SendMsg(msg_.remove, static_cast<WPARAM>(index), 0)); }
void TListBox::ClearList() { SendMsg(msg_.reset, 0, 0); }
int TListBox::GetCount() const { return HWindow != nullptr ? as_int(SendMsg(msg_.count, 0, 0)) : 0; }
// SendMsg returns 0 without a window, which would read as the first item, so -1 is given here
// instead.
int TListBox::GetSelIndex() const { return HWindow != nullptr ? as_int(SendMsg(msg_.getsel, 0, 0)) : -1; }
int TListBox::SetSelIndex(int index) { return as_int(SendMsg(msg_.setsel, static_cast<WPARAM>(index), 0)); }
// The search begins behind the item "after" and wraps round to the top; -1 searches from the first
// item.
int TListBox::FindString(const char* prefix, int after) const {
  return HWindow != nullptr ? as_int(SendMsg(msg_.find, static_cast<WPARAM>(after), text_param(prefix))) : -1;
}
int TListBox::GetStringLen(int index) const {
  return HWindow != nullptr ? as_int(SendMsg(msg_.textlen, static_cast<WPARAM>(index), 0)) : -1;
}

std::string TListBox::GetString(int index) const {
  int length = GetStringLen(index);
  // A negative length means there is no such item, and the result is then empty.
  if (length < 0) return {};
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  int copied = as_int(SendMsg(msg_.text, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data())));
  // The count is held between 0 and length: an error gives an empty string, and the terminator
  // never becomes part of the text.
  text.resize(copied < 0 ? 0 : static_cast<std::size_t>(std::min(copied, length)));
  return text;
}

TComboBox::TComboBox(TWindowsObject* parent, int id, int x, int y, int w, int h, DWORD comboStyle, int textLimit)
    : TListBox(parent, id, x, y, w, h, ComboMessages()),
      text_limit_(textLimit) {
  // comboStyle brings the CBS_ flags that choose the kind of combo box.
  Attr.Style = kControlStyle | WS_VSCROLL | comboStyle;
}

TComboBox::TComboBox(TWindowsObject* parent, int resourceId, int textLimit)
    : TListBox(parent, resourceId, ComboMessages()),
      text_limit_(textLimit) {}

void TComboBox::SetupWindow() {
  TListBox::SetupWindow();
  // As in TEdit, the limit includes the terminator.
  if (text_limit_ > 0) SendMsg(CB_LIMITTEXT, static_cast<WPARAM>(text_limit_ - 1), 0);
}

void TComboBox::ShowList(bool show) { SendMsg(CB_SHOWDROPDOWN, show ? TRUE : FALSE, 0); }
bool TComboBox::IsListShown() const { return SendMsg(CB_GETDROPPEDSTATE, 0, 0) != 0; }

// Reads the text of the combo box itself, which may be typed in and need not match an item of the
// list; GetString reads the items.
std::string TComboBox::GetText() const {
  if (HWindow == nullptr) return {};
  int length = GetWindowTextLength(HWindow);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  text.resize(static_cast<std::size_t>(GetWindowText(HWindow, text.data(), length + 1)));
  return text;
}

void TComboBox::SetText(const char* text) {
  if (HWindow != nullptr) SetWindowText(HWindow, text != nullptr ? text : "");
}

}  // namespace orv::framework
