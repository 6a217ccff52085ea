// UTF-8 helpers for code that walks text by characters: decoding one code point, and the byte
// offsets where characters start. Malformed bytes read as U+FFFD, one byte each.
#pragma once
#include <string>
#include <vector>

namespace engine::Utf8 {

// The code point starting at byte `i`; `i` moves past it.
char32_t Next(const std::string& text, size_t& i);
// The byte offset of every character's first byte, in order.
std::vector<size_t> CharacterStarts(const std::string& text);

}  // namespace engine::Utf8
