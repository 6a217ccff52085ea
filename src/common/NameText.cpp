// Blank names and names cut for display (see NameText.h).
#include "common/NameText.h"

#include <cstdint>

namespace Utils {
namespace {

// The code point at text[i] and its length in bytes; an invalid sequence is one byte, code point -1.
std::pair<int32_t, std::size_t> decode(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || i + length > text.size()) return {-1, 1};
  int32_t code = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return {-1, 1};
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  return {code, length};
}

bool isWhiteSpace(int32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

bool NameText::IsBlank(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    auto [code, length] = decode(text, i);
    if (!isWhiteSpace(code)) return false;
    i += length;
  }
  return true;
}

std::string NameText::ForDisplay(std::string_view name) {
  std::size_t end = 0;
  for (std::size_t characters = 0; end < name.size() && characters < DisplayLimit; ++characters)
    end += decode(name, end).second;
  return std::string(name.substr(0, end));
}

}  // namespace Utils
