// The configuration file: numbers, switches and the window placement as profile entries.
#pragma once

#include <platform/windows.h>

#include <cstdint>
#include <string>

namespace orv::pdeck {

struct WindowPlacement {
  bool iconic = false;
  bool maximised = false;
  std::int16_t left = 0;
  std::int16_t top = 0;
  std::int16_t right = 0;
  std::int16_t bottom = 0;
};

// Up to 19 characters as a decimal integer; `fallback` when the text does not convert.
std::int32_t ReadNumber(const char* section, const char* key, std::int32_t fallback, const std::string& file);
bool WriteNumber(const char* section, const char* key, std::int32_t value, const std::string& file);
// True exactly when the text is "ON" ignoring case.
bool ReadSwitch(const char* section, const char* key, bool fallback, const std::string& file);
bool WriteSwitch(const char* section, const char* key, bool value, const std::string& file);

// The window's restored rectangle (GetWindowRect for dialogs) with its minimised and maximised state.
WindowPlacement CapturePlacement(HWND window);
// LEFT, TOP, RIGHT, BOTTOM, then SHOWCMD; the result is that of the SHOWCMD write.
bool WritePlacement(const WindowPlacement& placement, const char* section, const std::string& file);
// `found` is true when SHOWCMD was not empty.
WindowPlacement ReadPlacement(const char* section, const std::string& file, bool& found);

void AddBackslash(std::string& path);

}  // namespace orv::pdeck
