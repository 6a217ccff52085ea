// Directions and attaching characters (see TextScripts.h).
#include "render/TextScripts.h"

#include <stddef.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <utility>

#include "core/Utf8.h"

namespace engine {
namespace {
// Sorts code points by fixed ranges, for shaping text and choosing its faces. RightToLeftScript
// decodes the text once, matching each code point against the right-to-left table first and the
// left-to-right letters second, then lets the majority decide. The other two functions are plain
// range tests, and nothing keeps state between calls.
struct Script {
  const char* tag;
  char32_t first, last;
};
constexpr Script kRightToLeft[] = {
    {"Hebr", 0x0590, 0x05FF}, {"Arab", 0x0600, 0x06FF}, {"Syrc", 0x0700, 0x074F}, {"Arab", 0x0750, 0x077F},
    {"Thaa", 0x0780, 0x07BF}, {"Nkoo", 0x07C0, 0x07FF}, {"Arab", 0x08A0, 0x08FF}, {"Hebr", 0xFB1D, 0xFB4F},
    {"Arab", 0xFB50, 0xFDFF}, {"Arab", 0xFE70, 0xFEFF},
};

// Letters of the left-to-right scripts, roughly: Latin, Greek, Cyrillic and the other alphabets,
// and the CJK ideographs and syllables. Digits, blanks, punctuation and symbols are neither.
bool LeftToRightLetter(char32_t cp) {
  if (cp < 0x80) return (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z');
  // The two code points left out are the multiplication and division signs, which sit among the
  // Latin-1 letters.
  if (cp >= 0x00C0 && cp < 0x0590 && cp != 0x00D7 && cp != 0x00F7) return true;
  if (cp >= 0x0900 && cp < 0x2000) return true;
  return (cp >= 0x3040 && cp < 0xA000) || (cp >= 0xAC00 && cp < 0xD7B0);
}
}  // namespace

std::string RightToLeftScript(const std::string& text) {
  std::map<std::string, int> letters;
  int rtl = 0, ltr = 0;
  for (size_t i = 0; i < text.size();) {
    const char32_t cp = Utf8::Next(text, i);
    const auto script = std::find_if(std::begin(kRightToLeft), std::end(kRightToLeft),
                                     [cp](const Script& s) { return cp >= s.first && cp <= s.last; });
    if (script != std::end(kRightToLeft))
      ++rtl, ++letters[script->tag];
    else if (LeftToRightLetter(cp))
      ++ltr;
  }
  // A tie counts as left to right. Empty or digits-only text stops here too (0 <= 0), so the map
  // below has at least one entry.
  if (rtl <= ltr) return "";
  // Ranges sharing a tag were counted together; equal counts go to the alphabetically first tag.
  return std::max_element(letters.begin(), letters.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

bool AttachesToPrevious(char32_t cp) {
  return cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0x1F3FB && cp <= 0x1F3FF) ||
         (cp >= 0xE0020 && cp <= 0xE007F) || cp == 0x20E3 || (cp >= 0x0300 && cp <= 0x036F);
}

bool EmojiByDefault(char32_t cp) { return cp >= 0x1F000 && cp <= 0x1FAFF; }

}  // namespace engine
