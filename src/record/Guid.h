// A 128-bit globally unique identifier, written as 36 characters: 32 lower-case hexadecimal
// digits in groups of 8, 4, 4, 4 and 12 separated by hyphens. The all-zero GUID means "none".
#pragma once
#include <array>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

class Guid {
 public:
  // The all-zero GUID.
  constexpr Guid() = default;
  static constexpr Guid Empty() { return Guid(); }
  // A new random (version 4) GUID from the operating system's random source.
  static Guid NewGuid();
  // Reads the 36-character form, also with upper-case digits, in braces, or as 32 digits without
  // hyphens. Fails with std::invalid_argument naming the text.
  static Guid Parse(std::string_view text);
  // True for exactly the form ToString writes: 36 characters, lower-case digits, hyphens.
  static bool IsCanonical(std::string_view text);

  bool IsEmpty() const { return *this == Guid(); }
  // The 36-character lower-case form.
  std::string ToString() const;

  constexpr bool operator==(const Guid&) const = default;

 private:
  std::array<uint8_t, 16> _bytes{};
};
