// Numbers under format texts (see NumberFormat.h).
#include "binding/NumberFormat.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// A non-negative number as decimal digits with the decimal point after `pointPos` of them
// (pointPos may be negative or beyond the digits: the missing places are zeros).
struct Digits {
  std::string digits;  // no leading zeros, except a lone "0"
  // With the digits 125, a pointPos of 1 means 1.25, -1 means 0.0125 and 5 means 12500.
  int pointPos = 0;
  bool negative = false;
};

// Takes the digits from printed text, already rounded to `significant` places, which removes
// binary noise. The value must be finite, as the text of NaN or infinity has no exponent to find.
Digits DigitsOf(double v, int significant) {
  Digits d;
  d.negative = std::signbit(v) && v != 0;
  v = std::fabs(v);
  if (v == 0) {
    d.digits = "0";
    d.pointPos = 1;
    return d;
  }
  char buf[64];
  // For 1234.5 and 7 digits this prints 1.234500e+03; without the point and the trailing zeros the
  // digits are 12345, and pointPos is 3 + 1 = 4.
  std::snprintf(buf, sizeof buf, "%.*e", significant - 1, v);  // d.ddddde±x
  std::string s(buf);
  const size_t e = s.find('e');
  const int exponent = std::atoi(s.c_str() + e + 1);
  for (size_t i = 0; i < e; ++i)
    if (s[i] != '.') d.digits += s[i];
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  d.pointPos = exponent + 1;
  return d;
}

Digits DigitsOf(int64_t v) {
  Digits d;
  d.negative = v < 0;
  // Negates in unsigned arithmetic, because the magnitude of the smallest int64_t does not fit in
  // an int64_t.
  const uint64_t m = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  d.digits = std::to_string(m);
  d.pointPos = static_cast<int>(d.digits.size());
  return d;
}

// Rounds half away from zero to `decimals` places and returns the integer and fraction parts
// (the fraction exactly `decimals` long).
void Round(const Digits& d, int decimals, std::string& integer, std::string& fraction) {
  // All digits as a string with explicit places: pad on the left so pointPos >= 1.
  std::string all = d.digits;
  int point = d.pointPos;
  if (point < 1) {
    // For 0.0125 the digits 125 with point -1 become 00125 with point 1.
    all.insert(0, static_cast<size_t>(1 - point), '0');
    point = 1;
  }
  const int keep = point + decimals;
  if (static_cast<int>(all.size()) < keep) all.append(static_cast<size_t>(keep - static_cast<int>(all.size())), '0');
  // Only the first dropped digit decides. 2.675 to 2 places has the digits 2675 and keep 3, so the
  // 5 rounds it up to 2.68.
  bool up = static_cast<int>(all.size()) > keep && all[static_cast<size_t>(keep)] >= '5';
  all.resize(static_cast<size_t>(keep));
  // The carry moves left through nines: 9.99 to one place keeps 99, which turns into 00 with the
  // carry still pending.
  for (int i = keep - 1; up && i >= 0; --i) {
    if (all[static_cast<size_t>(i)] == '9') {
      all[static_cast<size_t>(i)] = '0';
    } else {
      ++all[static_cast<size_t>(i)];
      up = false;
    }
  }
  // A carry left over needs a new leading digit, so that 00 becomes 100 with the point after two
  // digits, which is 10.0.
  if (up) {
    all.insert(0, "1");
    ++point;
  }
  integer = all.substr(0, static_cast<size_t>(point));
  fraction = all.substr(static_cast<size_t>(point));
  // Leading zeros go, so 0.5 has an empty integer part; Apply puts back as many zeros as the
  // format asks for.
  const size_t nz = integer.find_first_not_of('0');
  integer = nz == std::string::npos ? "" : integer.substr(nz);
}

std::string Group(const std::string& integer) {
  std::string out;
  const int n = static_cast<int>(integer.size());
  for (int i = 0; i < n; ++i) {
    out += integer[static_cast<size_t>(i)];
    // A comma follows a digit when a multiple of three digits remains after it: 1234567 becomes
    // 1,234,567.
    if ((n - 1 - i) % 3 == 0 && i != n - 1) out += ',';
  }
  return out;
}

// Accepts D, F or N in either case with up to two digits after it; Apply reads anything else as a
// custom pattern.
bool IsStandard(std::string_view f, char& kind, int& precision) {
  if (f.empty() || f.size() > 3) return false;
  // Clearing this bit turns an ASCII lower case letter into upper case.
  const char k = static_cast<char>(f[0] & ~0x20);
  if (k != 'D' && k != 'F' && k != 'N') return false;
  for (size_t i = 1; i < f.size(); ++i)
    if (f[i] < '0' || f[i] > '9') return false;
  kind = k;
  // Without digits, D asks for no padding, and F and N for two decimals.
  precision = f.size() > 1 ? std::atoi(std::string(f.substr(1)).c_str()) : (k == 'D' ? 0 : 2);
  return true;
}

// Handles the standard formats first and returns. A custom pattern takes two passes, since its
// placeholders must be counted before the number can be rounded and padded.
std::string Apply(const Digits& d, std::string_view format) {
  char kind = 0;
  int precision = 0;
  std::string integer, fraction;
  if (IsStandard(format, kind, precision)) {
    // For D the precision is the least number of integer digits, not of decimals: 7 under D3 gives
    // 007.
    const int decimals = (kind == 'D') ? 0 : precision;
    Round(d, decimals, integer, fraction);
    // Tested after rounding, so -0.001 under F2 gives 0.00 without a minus sign.
    const bool zero = integer.empty() && fraction.find_first_not_of('0') == std::string::npos;
    if (kind == 'D') {
      if (static_cast<int>(integer.size()) < precision)
        integer.insert(0, static_cast<size_t>(precision) - integer.size(), '0');
      if (integer.empty()) integer = "0";
    } else {
      if (integer.empty()) integer = "0";
      if (kind == 'N') integer = Group(integer);
    }
    std::string out = (d.negative && !zero) ? "-" : "";
    out += integer;
    if (!fraction.empty()) out += "." + fraction;
    return out;
  }

  // A custom pattern: count the placeholders before and after the decimal point.
  const size_t dot = format.find('.');
  int intZeros = 0, intDigits = 0, fracZeros = 0, fracDigits = 0;
  bool grouping = false;
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    const bool beforePoint = dot == std::string_view::npos || i < dot;
    if (c == '0' || c == '#') {
      if (beforePoint) {
        ++intDigits;
        if (c == '0' && intZeros == 0) intZeros = intDigits;  // zeros from the first '0' on
      } else {
        ++fracDigits;
        // Ends as the position of the last '0', the least number of decimals, while fracDigits is
        // the greatest: 1 and 2 for "0.0#".
        if (c == '0') fracZeros = fracDigits;
      }
    } else if (c == ',' && beforePoint && intDigits > 0) {
      grouping = true;
    }
  }
  // Turns the position of the first '0' into a count of required digits: in "#,##0" it is
  // placeholder 4 of 4, so 4 - 4 + 1 = 1.
  if (intZeros > 0) intZeros = intDigits - intZeros + 1;
  Round(d, fracDigits, integer, fraction);
  // Drops zeros that only a '#' asked for: 1.5 under "0.0#" is rounded to 1.50 and shown as 1.5.
  while (static_cast<int>(fraction.size()) > fracZeros && !fraction.empty() && fraction.back() == '0')
    fraction.pop_back();
  if (static_cast<int>(integer.size()) < intZeros)
    integer.insert(0, static_cast<size_t>(intZeros) - integer.size(), '0');
  // Grouping follows the padding, so the added zeros are grouped too: 7 under "0,000" gives 0,007.
  if (grouping) integer = Group(integer);
  const bool zero =
      integer.find_first_not_of("0,") == std::string::npos && fraction.find_first_not_of('0') == std::string::npos;

  // Write the pattern: literals stay, the first integer placeholder takes all integer digits.
  std::string out = (d.negative && !zero) ? "-" : "";
  // These flags keep later placeholders from repeating the digits. For 1234.5 under "#,##0.00" the
  // first '#' writes 1,234 and the first '0' after the point writes 50.
  bool integerWritten = false, fractionWritten = false;
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    const bool beforePoint = dot == std::string_view::npos || i < dot;
    if (c == '0' || c == '#') {
      if (beforePoint && !integerWritten) {
        out += integer;
        integerWritten = true;
      } else if (!beforePoint && !fractionWritten) {
        out += fraction;
        fractionWritten = true;
      }
    } else if (c == ',' && beforePoint && intDigits > 0) {
      // grouping marker, already applied
    } else if (c == '.' && i == dot) {
      // The point goes when no decimals are left, so 3 under "0.##" gives 3.
      if (!fraction.empty()) out += '.';
    } else if (c == '\\' && i + 1 < format.size()) {
      out += format[++i];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

// Integers do not pass through double, so large values keep all their digits.
std::string NumberFormat::Format(int64_t value, std::string_view format) { return Apply(DigitsOf(value), format); }

std::string NumberFormat::Format(double value, std::string_view format, int significantDigits) {
  // These values have no digits to lay out, so the format is ignored.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  return Apply(DigitsOf(value, significantDigits), format);
}

std::optional<std::string> NumberFormat::Format(const engine::Value& value, std::string_view format) {
  if (value.Is<int32_t>()) return Format(static_cast<int64_t>(value.As<int32_t>()), format);
  // Seven digits hide the effect of widening: a float 0.1 is about 0.10000000149 as a double but
  // is still shown as 0.1.
  if (value.Is<float>()) return Format(static_cast<double>(value.As<float>()), format, 7);
  if (value.Is<double>()) return Format(value.As<double>(), format, 15);
  // Other kinds of value give no text, which the caller can tell apart from an empty result.
  return std::nullopt;
}
