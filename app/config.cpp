/*
 * Keeps numbers, ON/OFF switches and a window's position as text entries in a profile file and
 * turns them back into values. The number and switch functions each handle one entry, and the
 * placement functions combine several of them with a text for the show state. Section and file
 * come with each call, and nothing is cached between calls.
 */
#include "app/config.h"

#include <platform/kernel.h>
#include <platform/user.h>

#include <cerrno>
#include <cstdlib>
#include <strings.h>

namespace orv::pdeck {
namespace {

constexpr int kValueSize = 20;  // 19 characters and the NUL

// The profile call cuts a longer value to fit the buffer, so text beyond 19 characters arrives
// shortened and not as an error.
std::string read_value(const char* section, const char* key, const char* fallback, const std::string& file) {
  char buffer[kValueSize] = {};
  GetPrivateProfileString(section, key, fallback, buffer, kValueSize, file.c_str());
  return buffer;
}

}  // namespace

std::int32_t ReadNumber(const char* section, const char* key, std::int32_t fallback, const std::string& file) {
  const std::string text = read_value(section, key, "", file);
  if (text.empty()) return fallback;
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would reject
  // a good number.
  errno = 0;
  char* end = nullptr;
  // Converting in 64 bits lets 3000000000 through here, so that the range test below can turn it
  // away.
  const long long value = std::strtoll(text.c_str(), &end, 10);
  // The whole text must be the number, and it must fit 32 bits, as a Pascal Val demands.
  if (end == text.c_str() || *end != '\0' || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) {
    return fallback;
  }
  return static_cast<std::int32_t>(value);
}

bool WriteNumber(const char* section, const char* key, std::int32_t value, const std::string& file) {
  const std::string text = std::to_string(value);
  return WritePrivateProfileString(section, key, text.c_str(), file.c_str()) != FALSE;
}

bool ReadSwitch(const char* section, const char* key, bool fallback, const std::string& file) {
  // The fallback becomes text and passes the same comparison. It counts only for a missing entry:
  // a stored YES or 1 reads as false even when the fallback is true.
  return strcasecmp(read_value(section, key, fallback ? "ON" : "OFF", file).c_str(), "ON") == 0;
}

bool WriteSwitch(const char* section, const char* key, bool value, const std::string& file) {
  return WritePrivateProfileString(section, key, value ? "ON" : "OFF", file.c_str()) != FALSE;
}

WindowPlacement CapturePlacement(HWND window) {
  WindowPlacement p;
  p.iconic = IsIconic(window) != FALSE;
  p.maximised = IsZoomed(window) != FALSE;
  char class_name[64] = {};
  GetClassName(window, class_name, sizeof class_name);
  RECT r{};
  if (strcasecmp(class_name, "DIALOG") == 0 || strcasecmp(class_name, "BORDLG") == 0) {
    GetWindowRect(window, &r);
  } else {
    WINDOWPLACEMENT wp{};
    GetWindowPlacement(window, &wp);
    // The restored rectangle stays the same while the window is minimised or maximised.
    r = wp.rcNormalPosition;
  }
  // Placements hold 16 bits, so a coordinate must lie between -32768 and 32767 to keep its value.
  p.left = static_cast<std::int16_t>(r.left);
  p.top = static_cast<std::int16_t>(r.top);
  p.right = static_cast<std::int16_t>(r.right);
  p.bottom = static_cast<std::int16_t>(r.bottom);
  return p;
}

bool WritePlacement(const WindowPlacement& placement, const char* section, const std::string& file) {
  WriteNumber(section, "LEFT", placement.left, file);
  WriteNumber(section, "TOP", placement.top, file);
  WriteNumber(section, "RIGHT", placement.right, file);
  WriteNumber(section, "BOTTOM", placement.bottom, file);
  // Iconic is tested first, so a window with both flags set is stored as ICONIC.
  const char* show = placement.iconic ? "ICONIC" : placement.maximised ? "MAXIMIZED" : "NORMAL";
  return WritePrivateProfileString(section, "SHOWCMD", show, file.c_str()) != FALSE;
}

WindowPlacement ReadPlacement(const char* section, const std::string& file, bool& found) {
  WindowPlacement p;
  p.left = static_cast<std::int16_t>(ReadNumber(section, "LEFT", 0, file));
  p.top = static_cast<std::int16_t>(ReadNumber(section, "TOP", 0, file));
  p.right = static_cast<std::int16_t>(ReadNumber(section, "RIGHT", 0, file));
  p.bottom = static_cast<std::int16_t>(ReadNumber(section, "BOTTOM", 0, file));
  const std::string show = read_value(section, "SHOWCMD", "", file);
  p.iconic = strcasecmp(show.c_str(), "ICONIC") == 0;
  p.maximised = strcasecmp(show.c_str(), "MAXIMIZED") == 0;
  // A missing coordinate reads as 0, which is also a valid position, so only the show text can
  // tell whether a placement was stored.
  found = !show.empty();
  return p;
}

void AddBackslash(std::string& path) {
  // An empty path stays empty, because a lone backslash would mean the root of the current drive.
  if (!path.empty() && path.back() != '\\') path += '\\';
}

}  // namespace orv::pdeck
