// An edit control for a whole number within a range: refuses other characters, keeps the last
// valid number, and holds its dialog open while the text is not a number in the range.
#pragma once

#include <platform/framework.h>

#include <cstdint>

namespace orv::pdeck::ui {

inline constexpr UINT NE_SETRANGE = WM_USER + 50;  // lParam: two int32, Min then Max
inline constexpr UINT NE_SETVALUE = WM_USER + 51;  // lParam: the value
inline constexpr UINT NE_GETVALUE = WM_USER + 52;  // lParam: an int32 to fill

class NumberEdit : public framework::TEdit {
 public:
  NumberEdit(framework::TWindowsObject* parent, int resourceId, std::int32_t min, std::int32_t max, std::int32_t value);
  void SetupWindow() override;
  bool CanClose() override;

  std::int32_t Min;
  std::int32_t Max;
  std::int32_t Value;

 private:
  void SetRange(framework::TMessage& msg);
  void SetValue(framework::TMessage& msg);
  void GetValue(framework::TMessage& msg);
  void Char(framework::TMessage& msg);
  void KeyDown(framework::TMessage& msg);
  void TakeText();
  std::int32_t Clamped(std::int64_t v) const;
};

// The number the whole text spells, or nothing.
bool ParseWholeNumber(const std::string& text, std::int32_t& value);
// The edit's text limit for a range: the longer of the two numbers, signs counted.
int RangeTextLimit(std::int32_t min, std::int32_t max);

}  // namespace orv::pdeck::ui
