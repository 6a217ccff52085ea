// The transfer code: a player's identifier in a form a person can read aloud and type on another
// device. The 128 bits are written in Crockford's base 32 (digits and capital letters without I,
// L, O and U) as 26 characters, followed by one check character (Luhn mod 32, which catches any
// single mistyped character and any two neighbours swapped), in nine groups of three separated by
// hyphens: 0A1-B2C-3D4-...
// Reading is forgiving: lower case, blanks and hyphens anywhere, and O, I and L for 0, 1 and 1.
#pragma once
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "record/Guid.h"

// A text that is not a transfer code; what() says what is wrong with it, for the player.
class TransferCodeError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

class TransferCode {
 public:
  static constexpr size_t kCharacters = 27;  // without the hyphens

  static std::string Encode(const Guid& guid);
  // The identifier of a code; throws TransferCodeError (a wrong length, a character that is not
  // in codes, a check character that does not match, the code of no player).
  static Guid Decode(std::string_view code);
};
