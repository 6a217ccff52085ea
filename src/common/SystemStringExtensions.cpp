// ToLowerFirstChar: decodes the first UTF-8 character, lower-cases it through the C locale's wide
// character rules and writes it back; the rest of the text is copied unchanged.
#include "common/SystemStringExtensions.h"

#include <stddef.h>
#include <cwctype>
#include <utility>

namespace {
// The first code point of a UTF-8 text and its length in bytes; length 0 when it is malformed.
std::pair<char32_t, size_t> decodeFirst(const std::string& s) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) return {b0, 1};
  size_t n = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
  if (n == 0 || s.size() < n) return {0, 0};
  char32_t cp = b0 & (0x3F >> (n - 1));
  for (size_t i = 1; i < n; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return {0, 0};
    cp = (cp << 6) | (b & 0x3F);
  }
  return {cp, n};
}

std::string encode(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}
}  // namespace

std::string SystemStringExtensions::ToLowerFirstChar(const std::string& input) {
  if (input.empty()) return input;
  const auto [cp, length] = decodeFirst(input);
  if (length == 0 || !std::iswupper(static_cast<wint_t>(cp))) return input;
  const auto lower = static_cast<char32_t>(std::towlower(static_cast<wint_t>(cp)));
  return encode(lower) + input.substr(length);
}

std::optional<std::string> SystemStringExtensions::ToLowerFirstChar(const std::optional<std::string>& input) {
  if (!input) return input;
  return ToLowerFirstChar(*input);
}
