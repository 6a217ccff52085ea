// Numbers written under a format text, as the bound labels and the menu's timers show them.
// Supported formats:
//   custom patterns of '0' (a digit, zero-filled), '#' (a digit shown only when significant),
//   one '.' (the decimal point) and ',' inside the integer digits (thousands groups), with any
//   other characters copied as they stand: "00" writes 7 as 07, "0.0" writes 2.25 as 2.3,
//   "#,##0" writes 12345 as 12,345;
//   the standard forms "D<n>" (integers, at least n digits), "F<n>" and "N<n>" (n decimals, N with
//   thousands groups).
// Rounding goes half away from zero on the decimal digits of the value, taken to 7 significant
// digits for single precision and 15 for double (as custom formats usually do), so 0.5 with "00"
// is 01 and the float nearest 28.5 is 29.
#pragma once
#include <stdint.h>
#include <optional>
#include <string>
#include <string_view>

#include "core/Value.h"

class NumberFormat {
 public:
  // The formatted text, or no value when the value is not a number (texts, colours...).
  static std::optional<std::string> Format(const engine::Value& value, std::string_view format);
  static std::string Format(int64_t value, std::string_view format);
  static std::string Format(double value, std::string_view format, int significantDigits = 15);
};
