// The player's name as data: whether a typed name is blank (only Unicode white space), and the
// name cut to a bounded length for display, so that a very long stored or received name is never
// laid out whole. Names are UTF-8; a byte that is not valid UTF-8 counts as one visible character.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace Utils {

class NameText {
 public:
  NameText() = delete;

  // Characters of a name shown at most (the name field takes 16).
  static constexpr std::size_t DisplayLimit = 32;

  // True when the text holds nothing but white space (every Unicode White_Space character:
  // ASCII blanks, U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000).
  static bool IsBlank(std::string_view text);
  // The first DisplayLimit characters of the name, never cutting a character in two.
  static std::string ForDisplay(std::string_view name);
};

}  // namespace Utils
