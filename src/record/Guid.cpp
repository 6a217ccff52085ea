// GUID text form and random GUIDs. Random GUIDs come from std::random_device so that making one
// never disturbs the game's seeded random source.
#include "record/Guid.h"

#include <stddef.h>
#include <random>
#include <stdexcept>

namespace {
// Returns -1 for anything but a hexadecimal digit, which Parse tests before using the value.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

Guid Guid::NewGuid() {
  // One device per thread, kept between calls, so threads share no generator state.
  static thread_local std::random_device device;
  Guid g;
  for (size_t i = 0; i < 16; i += 4) {
    // Four draws of 32 bits fill the 16 bytes, low byte of each draw first.
    uint32_t r = device();
    for (size_t k = 0; k < 4; ++k) g._bytes[i + k] = static_cast<uint8_t>(r >> (8 * k));
  }
  // Must follow the random fill, which would overwrite it. These two lines fix six bits and leave
  // 122 random.
  g._bytes[6] = static_cast<uint8_t>((g._bytes[6] & 0x0f) | 0x40);  // version 4
  g._bytes[8] = static_cast<uint8_t>((g._bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
  return g;
}

Guid Guid::Parse(std::string_view text) {
  auto fail = [&] { throw std::invalid_argument("\"" + std::string(text) + "\" is not a GUID"); };
  std::string_view s = text;
  // Braces are taken only around the hyphenated form, 36 + 2 characters.
  if (s.size() == 38 && s.front() == '{' && s.back() == '}') s = s.substr(1, 36);
  const bool hyphens = s.size() == 36;
  if (!hyphens && s.size() != 32) fail();
  Guid g;
  size_t digit = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    // digit counts hexadecimal digits apart from i, since hyphens take up positions: at i = 9
    // digit is 8, the start of byte 4.
    if (hyphens && (i == 8 || i == 13 || i == 18 || i == 23)) {
      if (s[i] != '-') fail();
      continue;
    }
    int v = hexValue(s[i]);
    if (v < 0) fail();
    // An even digit is the high half of its byte: "a7" sets 0xa0, then adds 7 for 0xa7. This needs
    // the bytes to start at zero.
    g._bytes[digit / 2] = static_cast<uint8_t>(g._bytes[digit / 2] | (digit % 2 ? v : v << 4));
    ++digit;
  }
  return g;
}

bool Guid::IsCanonical(std::string_view text) {
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    if (hyphen ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::string Guid::ToString() const {
  static const char* digits = "0123456789abcdef";
  std::string s;
  s.reserve(36);
  for (size_t i = 0; i < 16; ++i) {
    // Hyphens before bytes 4, 6, 8 and 10 land at text positions 8, 13, 18 and 23, where Parse and
    // IsCanonical look for them.
    if (i == 4 || i == 6 || i == 8 || i == 10) s += '-';
    s += digits[_bytes[i] >> 4];
    s += digits[_bytes[i] & 0x0f];
  }
  return s;
}
