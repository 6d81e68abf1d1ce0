// Message boxes from PDECK's string table, and the checked file operations with their
// Abort/Retry/Ignore loops.
#pragma once

#include <platform/windows.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace orv::pdeck::ui {

// The instance whose string table the boxes load from (set once at start).
void SetMessageInstance(HINSTANCE instance);
HINSTANCE MessageInstance();

// String `id` of `instance`'s table (at most 255 characters), empty when there is none.
std::string LoadText(HINSTANCE instance, UINT id);

// One argument of a "%s", "%i" or "%li" in a message text.
using MessageArg = std::variant<std::string, std::int32_t>;

// Formats `text` with printf rules for %s, %i and %li (and %%); a missing argument formats empty.
std::string FormatMessage(const std::string& text, const std::vector<MessageArg>& args);

// Loads text and caption, formats the text (when `args` is not null) and shows them in the BWCC
// box with `style`; returns the button pressed. Does not beep.
int ShowMessage(HWND owner, UINT text_id, UINT caption_id, UINT style, const std::vector<MessageArg>* args);

// An untyped file as the retry loops use it.
struct DosFile {
  std::string name;
  HFILE handle = HFILE_ERROR;
  std::string shown{};  // the name the messages give, when not `name` (a file written under a temporary name)
  const std::string& ShownName() const { return shown.empty() ? name : shown; }
};

inline constexpr int kIoOk = 1;
inline constexpr int kIoAbort = IDABORT;
inline constexpr int kIoRetry = IDRETRY;
inline constexpr int kIoIgnore = IDIGNORE;

// Reads and clears the last file condition: 1 on success, else the answer to its box.
int CheckIOResult(const DosFile& file);
bool OpenForRead(DosFile& file);
bool OpenForWrite(DosFile& file);
bool ReadBlock(DosFile& file, void* buffer, UINT count, UINT& done);
bool WriteBlock(DosFile& file, const void* buffer, UINT count);
void CloseFile(DosFile& file);
// True when the file exists and the user did not answer Yes (it must not be overwritten).
bool AskOverwrite(HWND owner, const std::string& path);
bool CheckResources(HWND owner, UINT minimum_percent);

// The name and extension of a DOS path.
std::string FileNameOf(const std::string& path);

}  // namespace orv::pdeck::ui
