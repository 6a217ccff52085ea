// Writing and reading transfer codes (see TransferCode.h).
#include "common/TransferCode.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

// A symbol's position here is its value, 0 to 31: Encode indexes the string and valueOf searches
// it, so changing the order would make existing codes read differently.
constexpr std::string_view kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr size_t kData = TransferCode::kCharacters - 1;  // 26 characters hold 130 bits
constexpr size_t kGroup = 3;

std::optional<int> valueOf(char c) {
  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (c == 'O') c = '0';
  if (c == 'I' || c == 'L') c = '1';
  const size_t at = kAlphabet.find(c);
  if (at == std::string_view::npos) return std::nullopt;
  return static_cast<int>(at);
}

// Luhn mod 32: doubles every second value from the right (the check character's neighbour first).
int luhnSum(const std::vector<int>& values, bool withCheck) {
  int sum = 0;
  // The check character has weight one. Without it the doubling starts at the last value, so a
  // data character gets the same weight in Encode and in Decode.
  bool twice = !withCheck;
  for (size_t i = values.size(); i-- > 0;) {
    int addend = values[i] * (twice ? 2 : 1);
    // A doubled value can reach 62, so its two base-32 digits are added: 20 becomes 40, which
    // counts as 1 + 8 = 9.
    sum += addend / 32 + addend % 32;
    twice = !twice;
  }
  return sum;
}

// The 128 bits of the identifier, most significant first, from its hexadecimal text.
std::array<bool, 128> bitsOf(const Guid& guid) {
  std::array<bool, 128> bits{};
  size_t n = 0;
  for (char c : guid.ToString()) {
    if (c == '-') continue;
    // Counts on lower-case digits from ToString; a capital letter would give a negative value.
    const int v = c <= '9' ? c - '0' : c - 'a' + 10;
    for (int b = 3; b >= 0; --b) bits[n++] = (v >> b) & 1;
  }
  return bits;
}

}  // namespace

std::string TransferCode::Encode(const Guid& guid) {
  const std::array<bool, 128> bits = bitsOf(guid);
  std::vector<int> values;
  for (size_t symbol = 0; symbol < kData; ++symbol) {
    int v = 0;
    for (size_t b = 0; b < 5; ++b) {
      const size_t bit = symbol * 5 + b;  // of 130: two leading zero bits, then the 128
      v = v * 2 + (bit >= 2 && bits[bit - 2] ? 1 : 0);
    }
    values.push_back(v);
  }
  // Brings the whole sum to a multiple of 32: a sum of 45 leaves 13, so the check value is 19. The
  // outer remainder turns 32 into 0 when nothing is left over.
  values.push_back((32 - luhnSum(values, false) % 32) % 32);
  std::string code;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i && i % kGroup == 0) code += '-';
    code += kAlphabet[static_cast<size_t>(values[i])];
  }
  return code;
}

Guid TransferCode::Decode(std::string_view code) {
  std::vector<int> values;
  for (char c : code) {
    if (c == '-' || std::isspace(static_cast<unsigned char>(c))) continue;
    const std::optional<int> v = valueOf(c);
    if (!v) {
      const bool printable = static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f;
      throw TransferCodeError(printable ? "\"" + std::string(1, c) + "\" is not a character of transfer codes"
                                        : "the code holds a character that is not in transfer codes");
    }
    values.push_back(*v);
  }
  // Checked before values[0] is read below, so an empty text ends here.
  if (values.size() != kCharacters)
    throw TransferCodeError("a transfer code has " + std::to_string(kCharacters) + " characters; this one has " +
                            std::to_string(values.size()));
  // Encode leaves the top two of the 130 bits zero, so its first symbol never exceeds 7.
  if (luhnSum(values, true) % 32 != 0 || values[0] > 7)
    throw TransferCodeError("this code has a typing mistake: check each character against the other device");
  std::string hex;
  uint32_t pending = 0;
  int held = 0;
  for (size_t i = 0; i < kData; ++i) {
    // Bits already written are shifted out at the top; held counts the low bits still to write.
    // The first symbol leaves 3, the second makes 8 and gives two digits, and all 26 give 32.
    pending = (pending << 5) | static_cast<uint32_t>(values[i]);
    held += 5;
    if (i == 0) held -= 2;  // the two leading zero bits
    while (held >= 4) {
      held -= 4;
      hex += "0123456789abcdef"[(pending >> held) & 0xf];
    }
  }
  const Guid guid = Guid::Parse(hex);
  if (guid.IsEmpty()) throw TransferCodeError("this code belongs to no player");
  return guid;
}
