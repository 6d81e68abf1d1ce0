/*
 * Shows the program's message boxes from string resources and wraps file operations in loops that
 * let the user abort, retry or ignore an error. Each loop clears the recorded DOS error, performs
 * the operation and lets CheckIOResult turn a new error into a box whose answer steers the loop.
 * Texts come from the instance given to SetMessageInstance, which therefore has to be called
 * before the first message. Reads and writes answered with Abort close the file, so its handle
 * becomes HFILE_ERROR.
 */
#include "app/ui/messages.h"

#include <platform/bwcc.h>
#include <platform/kernel.h>
#include <platform/user.h>

#include <algorithm>
#include <cctype>

namespace orv::pdeck::ui {
namespace {

HINSTANCE g_instance = nullptr;

std::string load(UINT id) { return LoadText(g_instance, id); }

std::string upper(std::string s) {
  // The unsigned char matters: toupper is undefined for the negative values a plain char can have.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

UINT message_for(orv::dos::FileError e) {
  using orv::dos::FileError;
  switch (e) {
    case FileError::file_not_found: return 32533;
    case FileError::path_not_found: return 32534;
    case FileError::too_many_open_files: return 32535;
    case FileError::access_denied: return 32536;
    case FileError::invalid_handle: return 32540;
    case FileError::write_fault: return 32537;
    case FileError::read_fault: return 32538;
    // This also covers general_failure, which open_loop records for a refusal without a condition.
    default: return 32539;
  }
}

// The loops keep the cursor the caller set (often the hourglass) across the box.
class KeepCursor {
 public:
  KeepCursor() : cursor_(GetCursor()) {}
  ~KeepCursor() { SetCursor(cursor_); }
  KeepCursor(const KeepCursor&) = delete;
  KeepCursor& operator=(const KeepCursor&) = delete;

 private:
  HCURSOR cursor_;
};

}  // namespace

std::string LoadText(HINSTANCE instance, UINT id) {
  // The zeroed buffer makes a text that cannot be loaded come back empty; longer ones are cut to
  // 255 characters.
  char text[256] = {};
  LoadString(instance, id, text, sizeof text);
  return text;
}

void SetMessageInstance(HINSTANCE instance) { g_instance = instance; }
HINSTANCE MessageInstance() { return g_instance; }

// Placeholders take the arguments in order. When one is missing or of the wrong type, %s adds
// nothing and a number shows as 0; a lone % at the end is copied.
std::string FormatMessage(const std::string& text, const std::vector<MessageArg>& args) {
  std::string out;
  std::size_t next = 0;
  auto take = [&]() -> const MessageArg* { return next < args.size() ? &args[next++] : nullptr; };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    std::size_t j = i + 1;
    if (text[j] == '%') {
      out += '%';
      i = j;
      continue;
    }
    if (text[j] == 'l') ++j;
    if (j >= text.size()) {
      out += text.substr(i);
      break;
    }
    // The argument is taken before the letter is examined, so an unsupported placeholder uses one
    // up too, though it is copied unchanged.
    const MessageArg* a = take();
    if (text[j] == 's') {
      if (a && std::holds_alternative<std::string>(*a)) out += std::get<std::string>(*a);
    } else if (text[j] == 'i' || text[j] == 'd') {
      std::int32_t v = a && std::holds_alternative<std::int32_t>(*a) ? std::get<std::int32_t>(*a) : 0;
      // 40000 appears as -25536 under %i and as 40000 under %li.
      if (text[j - 1] != 'l') v = static_cast<std::int16_t>(v);  // %i takes a 16-bit integer
      out += std::to_string(v);
    } else {
      out += text.substr(i, j - i + 1);
    }
    i = j;
  }
  return out;
}

int ShowMessage(HWND owner, UINT text_id, UINT caption_id, UINT style, const std::vector<MessageArg>* args) {
  std::string text = load(text_id);
  // Without a list the text is shown as loaded; even an empty list turns %% into %.
  if (args != nullptr) text = FormatMessage(text, *args);
  const std::string caption = load(caption_id);
  return BWCCMessageBox(owner, text.c_str(), caption.c_str(), style);
}

std::string FileNameOf(const std::string& path) {
  // The colon counts as a separator so that "C:A.PGM" gives "A.PGM"; a path ending in a separator
  // gives an empty name.
  const std::size_t cut = path.find_last_of("\\:/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

int CheckIOResult(const DosFile& file) {
  const orv::dos::FileError e = orv::dos::take_last_error();
  if (e == orv::dos::FileError::none) return kIoOk;
  KeepCursor keep;
  MessageBeep(MB_ICONHAND);
  const std::vector<MessageArg> args{FileNameOf(file.ShownName())};
  // The button's value is returned as it is; the loops compare it with kIoAbort and kIoIgnore and
  // take other answers as a retry.
  return ShowMessage(GetFocus(), message_for(e), 32532, MB_ABORTRETRYIGNORE | MB_ICONHAND, &args);
}

namespace {

template <class Open>
bool open_loop(DosFile& file, Open open) {
  for (;;) {
    orv::dos::clear_last_error();
    file.handle = open();
    // A handle refused without a recorded condition still must not pass as open.
    if (file.handle == HFILE_ERROR && orv::dos::last_error() == orv::dos::FileError::none) {
      orv::dos::set_last_error(orv::dos::FileError::general_failure);
    }
    const int r = CheckIOResult(file);
    // Ignore reports success although the handle is still HFILE_ERROR, so callers test the handle
    // too, as BufferedFile does.
    if (r == kIoOk || r == kIoIgnore) return true;
    if (r == kIoAbort) return false;
  }
}

}  // namespace

bool OpenForRead(DosFile& file) {
  return open_loop(file, [&] { return _lopen(file.name.c_str(), OF_READ); });
}

bool OpenForWrite(DosFile& file) {
  return open_loop(file, [&] { return _lcreat(file.name.c_str(), 0); });
}

bool ReadBlock(DosFile& file, void* buffer, UINT count, UINT& done) {
  for (;;) {
    orv::dos::clear_last_error();
    // A file that is not open gets an error recorded here, so the user sees a box instead of the
    // read being tried.
    if (file.handle == HFILE_ERROR) orv::dos::set_last_error(orv::dos::FileError::invalid_handle);
    const UINT got = file.handle == HFILE_ERROR ? static_cast<UINT>(HFILE_ERROR) : _lread(file.handle, buffer, count);
    done = got == static_cast<UINT>(HFILE_ERROR) ? 0 : got;
    switch (CheckIOResult(file)) {
      case kIoOk: return true;
      case kIoIgnore:
        // Ignore replaces the whole block with zeros, including bytes that did arrive, and counts
        // it as fully read.
        std::fill_n(static_cast<std::uint8_t*>(buffer), count, std::uint8_t{0});
        done = count;
        return true;
      case kIoAbort: CloseFile(file); return false;
      default: break;
    }
  }
}

bool WriteBlock(DosFile& file, const void* buffer, UINT count) {
  for (;;) {
    orv::dos::clear_last_error();
    if (file.handle == HFILE_ERROR) orv::dos::set_last_error(orv::dos::FileError::invalid_handle);
    const UINT wrote = file.handle == HFILE_ERROR ? static_cast<UINT>(HFILE_ERROR) : _lwrite(file.handle, buffer, count);
    int r = CheckIOResult(file);
    // DOS reports a full disk as a short write without an error, so the count is what reveals it.
    // For "c:\a.pgm" the box gets "C" and "A.PGM", and the case then ends like Abort.
    if (r == kIoOk && wrote < count) {
      KeepCursor keep;
      MessageBeep(MB_ICONHAND);
      const std::string& shown = file.ShownName();
      const std::string drive = shown.empty() ? std::string() : upper(shown.substr(0, 1));
      const std::vector<MessageArg> args{drive, upper(FileNameOf(shown))};
      ShowMessage(GetFocus(), 32576, 32577, MB_OK | MB_ICONHAND, &args);
      r = kIoAbort;
    }
    if (r == kIoOk || r == kIoIgnore) return true;
    if (r == kIoAbort) {
      CloseFile(file);
      return false;
    }
  }
}

void CloseFile(DosFile& file) {
  if (file.handle != HFILE_ERROR) _lclose(file.handle);
  // Marking the handle closed makes a second call harmless to whatever file may have received the
  // same number since.
  file.handle = HFILE_ERROR;
  orv::dos::clear_last_error();
}

// True means hold back: the path exists and the answer was not Yes. A path that is not found gives
// false without a question.
bool AskOverwrite(HWND owner, const std::string& path) {
  orv::dos::FindData found;
  orv::dos::FindHandle search = orv::dos::find_first(path, FA_ANYFILE, found);
  const bool exists = search != nullptr;
  orv::dos::find_close(search);
  // A search that finds nothing must not leave its condition recorded as if a file operation had
  // failed.
  orv::dos::clear_last_error();
  if (!exists) return false;
  MessageBeep(MB_ICONQUESTION);
  const std::vector<MessageArg> args{upper(FileNameOf(path))};
  return ShowMessage(owner, 32531, 32530, MB_YESNO | MB_ICONQUESTION, &args) != IDYES;
}

// The user is told here when resources are short, so the caller only has to give up on false.
bool CheckResources(HWND owner, UINT minimum_percent) {
  if (GetFreeSystemResources(GFSR_SYSTEMRESOURCES) >= minimum_percent) return true;
  MessageBeep(MB_ICONHAND);
  ShowMessage(owner, 32624, 32625, MB_OK | MB_ICONHAND, nullptr);
  return false;
}

}  // namespace orv::pdeck::ui
