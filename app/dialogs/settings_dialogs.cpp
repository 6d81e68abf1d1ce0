/*
 * Moves settings between plain data structures and dialog controls, then works out what a change
 * means for the medium now open. Each dialog loads its controls in SetupWindow, after the base
 * class has run, and stores them in CanClose, once the base class agrees to close; the Desktop
 * song engine is the exception and is stored at the click. The Apply functions then compare the
 * new values with Settings before overwriting them, and three of them return a MediumAction for
 * the caller to carry out.
 */
#include "app/dialogs/settings_dialogs.h"

#include "app/config.h"
#include "app/dialogs/dir_dialog.h"
#include "app/dialogs/dos_text.h"
#include "app/kinds.h"
#include "app/ui/messages.h"
#include "resources/pdeck/resources.h"

#include <animlib/animlib.h>
#include <imglib/imglib.h>
#include <platform/kernel.h>

#include <array>

namespace orv::pdeck::dialogs {
namespace {

using framework::TMessage;

constexpr std::array<OptionBox, 8> kFilmBoxes{{
    {101, FO_STRETCH}, {102, FO_ZOOM2}, {103, FO_MUSIC}, {106, FO_SAMPLES},
    {107, FO_ASPECT}, {108, FO_FITWINDOW}, {109, FO_MAXIMIZE}, {110, FO_NOCAPTION},
}};
// Id 103 is left out here because OptionsDialog gives it to the delay edit.
constexpr std::array<OptionBox, 7> kPictureBoxes{{
    {101, PO_STRETCH}, {102, PO_ZOOM2}, {104, PO_FITWINDOW}, {105, PO_TILE},
    {106, PO_ASPECT}, {107, PO_MAXIMIZE}, {108, PO_NOCAPTION},
}};
// WavetableDialog uses the combo's selection as an index into this array, so entries and array
// must keep the same order.
constexpr std::array<std::int32_t, 3> kRates{11025, 22050, 44100};

bool checked(HWND d, int id) { return IsDlgButtonChecked(d, id) != 0; }

std::string dlg_text(HWND d, int id) {
  char text[256] = {};
  GetDlgItemText(d, id, text, sizeof text);
  return text;
}

// v starts at 0, so that is the result if the control writes nothing back.
std::int32_t value_of(ui::NumberEdit* edit) {
  std::int32_t v = 0;
  SendMessage(edit->HWindow, ui::NE_GETVALUE, 0, reinterpret_cast<LPARAM>(&v));
  return v;
}

void set_range(ui::NumberEdit* edit, std::int32_t min, std::int32_t max, std::int32_t value) {
  std::int32_t range[2] = {min, max};
  // The control gets a pointer to a local array; that works because SendMessage returns only after
  // the message is handled.
  SendMessage(edit->HWindow, ui::NE_SETRANGE, 0, reinterpret_cast<LPARAM>(range));
  SendMessage(edit->HWindow, ui::NE_SETVALUE, 0, static_cast<LPARAM>(value));
}

}  // namespace

std::span<const OptionBox> FilmOptionBoxes() { return kFilmBoxes; }
std::span<const OptionBox> PictureOptionBoxes() { return kPictureBoxes; }

DesktopDialog::DesktopDialog(framework::TWindowsObject* parent, DesktopData& data)
    : HelpDialog(parent, resources::kDesktopDialog, 4), data_(data) {
  for (int id : {105, 106, 107}) {
    RespondToChild(id, [this, id](TMessage& m) {
      if (m.NotifyCode() == BN_CLICKED) SongEngineClicked(id);
    });
  }
}

void DesktopDialog::SetupWindow() {
  HelpDialog::SetupWindow();
  CheckDlgButton(HWindow, 101, data_.autosave ? 1 : 0);
  CheckDlgButton(HWindow, 102, data_.caption ? 1 : 0);
  // A stored engine outside the buttons checks none of them.
  for (int id : {103, 104}) CheckDlgButton(HWindow, id, id == 103 + data_.film_engine ? 1 : 0);
  for (int id : {105, 106, 107}) CheckDlgButton(HWindow, id, id == 105 + data_.song_engine ? 1 : 0);
  CheckDlgButton(HWindow, 108, data_.song_text ? 1 : 0);
  // Box 108 is disabled for engine 2 (button 107) but keeps its check mark, and CanClose still
  // reads it.
  EnableWindow(GetDlgItem(HWindow, 108), data_.song_engine == 2 ? FALSE : TRUE);
}

// Writes the engine into data_ at once, before OK, so CanClose has no need to read buttons 105 to
// 107. Button 106, for example, stores 106 - 105 = 1.
void DesktopDialog::SongEngineClicked(int id) {
  if (!checked(HWindow, id)) return;
  data_.song_engine = static_cast<std::uint8_t>(id - 105);
  EnableWindow(GetDlgItem(HWindow, 108), data_.song_engine == 2 ? FALSE : TRUE);
}

bool DesktopDialog::CanClose() {
  if (!HelpDialog::CanClose()) return false;
  data_.autosave = checked(HWindow, 101);
  data_.caption = checked(HWindow, 102);
  data_.song_text = checked(HWindow, 108);
  // With neither button checked, as happens with a stored engine outside 0 and 1, the stored value
  // is kept.
  if (checked(HWindow, 103)) {
    data_.film_engine = 0;
  } else if (checked(HWindow, 104)) {
    data_.film_engine = 1;
  }
  return true;
}

// The browse button (130) changes just the text of field 107; the directory itself is not written
// until CanClose has checked it.
WavetableDialog::WavetableDialog(framework::TWindowsObject* parent, WavetableData& data)
    : HelpDialog(parent, resources::kWavetableDialog, 5),
      data_(data),
      buffer_(new ui::NumberEdit(this, 102, 1024, 65532, data.buffer_size)),
      voices_(new ui::NumberEdit(this, 106, 1, 32, data.voices)) {
  RespondToChild(130, [this](TMessage& m) {
    if (m.NotifyCode() != BN_CLICKED) return;
    std::string dir = dlg_text(HWindow, 107);
    if (ExecDirDialog(this, dir, 0, FD_HELP, HelpContext)) SetDlgItemText(HWindow, 107, dir.c_str());
  });
}

// data_.wavetable_directory is dereferenced here and in CanClose, so the caller must set it; its
// default is null.
void WavetableDialog::SetupWindow() {
  HelpDialog::SetupWindow();
  set_range(buffer_, 1024, 65532, data_.buffer_size);
  set_range(voices_, 1, 32, data_.voices);
  const HWND rates = GetDlgItem(HWindow, 105);
  for (std::int32_t rate : kRates) {
    const std::string text = std::to_string(rate) + " Hz";
    const auto at = SendMessage(rates, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // A stored rate that is not in kRates leaves the combo without a selection.
    if (rate == data_.sample_rate) SendMessage(rates, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  }
  CheckDlgButton(HWindow, data_.bits == 8 ? 103 : 104, 1);
  SetDlgItemText(HWindow, 107, data_.wavetable_directory->c_str());
}

// The directory is checked before anything is stored, so a refusal leaves data_ as it was and puts
// the focus on the field at fault.
bool WavetableDialog::CanClose() {
  if (!HelpDialog::CanClose()) return false;
  std::string dir = dlg_text(HWindow, 107);
  AddBackslash(dir);
  if (!FindsAny(dir + "*.*", FA_RDONLY | FA_HIDDEN | FA_SYSTEM | FA_DIREC | FA_ARCH)) {
    MessageBeep(MB_ICONHAND);
    ui::ShowMessage(HWindow, 177, 178, MB_ICONHAND, nullptr);
    SetFocus(GetDlgItem(HWindow, 107));
    return false;
  }
  *data_.wavetable_directory = dir;
  data_.buffer_size = value_of(buffer_);
  data_.voices = value_of(voices_);
  const auto sel = SendDlgItemMessage(HWindow, 105, CB_GETCURSEL, 0, 0);
  // No selection gives CB_ERR (-1), and the old sample rate then stays.
  if (sel >= 0 && sel < static_cast<LRESULT>(kRates.size())) data_.sample_rate = kRates[static_cast<std::size_t>(sel)];
  data_.bits = checked(HWindow, 103) ? 8 : 16;
  return true;
}

OptionsDialog::OptionsDialog(framework::TWindowsObject* parent, LPCSTR templateName, std::uint32_t helpContext,
                             std::span<const OptionBox> boxes, std::int32_t& options, std::int32_t* picture_delay)
    : HelpDialog(parent, templateName, helpContext), boxes_(boxes), options_(options), delay_(picture_delay) {
  // Pass a delay with the picture boxes, not the film boxes: among those, 103 is already the
  // FO_MUSIC check box.
  if (delay_ != nullptr) delay_edit_ = new ui::NumberEdit(this, 103, 1, 32767, *delay_);
}

void OptionsDialog::SetupWindow() {
  HelpDialog::SetupWindow();
  for (const OptionBox& b : boxes_) CheckDlgButton(HWindow, b.id, (options_ & b.bit) != 0 ? 1 : 0);
  if (delay_edit_ != nullptr) set_range(delay_edit_, 1, 32767, *delay_);
}

// The value is built up from zero, so a bit without a box in boxes_ comes out cleared; a new
// option needs its own table entry to survive OK.
bool OptionsDialog::CanClose() {
  if (!HelpDialog::CanClose()) return false;
  std::int32_t options = 0;
  for (const OptionBox& b : boxes_) {
    if (checked(HWindow, b.id)) options |= b.bit;
  }
  options_ = options;
  if (delay_edit_ != nullptr) *delay_ = value_of(delay_edit_);
  return true;
}

// Song text matters to an open song kind, the song engine also to a sequencer, the film engine to
// a film. Changing film_engine from 0 to 1 with kind KindFilm gives reopen when open is true and
// close when it is false; a change of autosave or caption alone gives none.
MediumAction ApplyDesktop(Settings& s, const DesktopData& d, int kind, bool open, bool& fit) {
  s.autosave = d.autosave;
  fit = d.caption != s.caption;
  s.caption = d.caption;
  const bool song_open = is_song_kind(kind);
  // Must be worked out before the assignments below, which make s equal to d.
  const bool affected = (d.song_text != s.song_text && song_open) ||
                        (d.song_engine != s.song_engine && (song_open || kind == MCI_DEVTYPE_SEQUENCER)) ||
                        (d.film_engine != s.film_engine && kind == KindFilm);
  s.song_engine = d.song_engine;
  s.film_engine = d.film_engine;
  s.song_text = d.song_text;
  if (!affected) return MediumAction::none;
  return open ? MediumAction::reopen : MediumAction::close;
}

MediumAction ApplyFilmOptions(Settings& s, std::int32_t options, int kind) {
  if (options == s.film_options) return MediumAction::none;
  s.film_options = options;
  return kind == KindFilm ? MediumAction::reopen : MediumAction::none;
}

MediumAction ApplyPictureOptions(Settings& s, std::int32_t options, std::int32_t delay, int kind) {
  // Stored before the comparison, so a new delay is taken even when the options are unchanged, and
  // by itself does not cause a reopen.
  s.picture_delay = delay;
  if (options == s.picture_options) return MediumAction::none;
  s.picture_options = options;
  return kind == KindPicture ? MediumAction::reopen : MediumAction::none;
}

// The casts lose nothing within the ranges the dialog gives its edits: 65532 fits 16 bits and 32
// fits 8. The directory is not copied here, since the dialog edits it through its pointer.
void ApplyWavetable(Settings& s, const WavetableData& d) {
  s.sample_rate = d.sample_rate;
  s.voices = static_cast<std::uint8_t>(d.voices);
  s.sample_bits = d.bits;
  s.buffer_size = static_cast<std::uint16_t>(d.buffer_size);
}

}  // namespace orv::pdeck::dialogs
