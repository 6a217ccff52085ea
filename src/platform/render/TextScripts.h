// What the text painter needs to know about characters beyond its faces: which text reads right
// to left, and which characters only modify the one before them (emoji joiners, variation
// selectors, skin tones, tags, combining marks), so they are drawn with that character's face.
#pragma once
#include <string>

namespace engine {

// For a text with more right-to-left letters (Arabic, Hebrew, Syriac, Thaana, N'Ko) than
// left-to-right ones, the ISO 15924 tag of its most frequent right-to-left script ("Arab",
// "Hebr", ...); for any other text, the empty text. Such text is shaped and laid out right to
// left as a whole: a name is one paragraph, and this is how a mostly Arabic or Hebrew name reads.
std::string RightToLeftScript(const std::string& text);

// Whether the character belongs to the character before it.
bool AttachesToPrevious(char32_t cp);

// Whether the character is drawn as a picture (an emoji) by default, even where a text face has
// a black-and-white glyph for it (DejaVu Sans has the smileys).
bool EmojiByDefault(char32_t cp);

// The variation selector that asks for the emoji picture of the character before it.
constexpr char32_t kEmojiPresentation = 0xFE0F;

}  // namespace engine
