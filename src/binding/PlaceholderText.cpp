// Filling the placeholders of a label template (see PlaceholderText.h).
#include "binding/PlaceholderText.h"

#include <regex>
#include <utility>

#include "binding/DataContext.h"
#include "binding/NumberFormat.h"
#include "core/Value.h"

// Find locates the placeholders by regular expression and records their offsets in the template;
// Fill walks those offsets once, copying the literal text between them and putting in the
// context's values. Inserted values go only to the output, so braces inside a value are not
// expanded again.
std::vector<PlaceholderText::Placeholder> PlaceholderText::Find(const std::string& text) {
  static const std::regex pattern(R"(\{\{[^}]*\}\})");
  std::vector<Placeholder> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it) {
    Placeholder p;
    p.position = static_cast<size_t>(it->position());
    p.length = static_cast<size_t>(it->length());
    // Drops the two braces at each end: "{{gold:N0}}" has length 11, leaving the 7 characters
    // "gold:N0".
    const std::string inner = text.substr(p.position + 2, p.length - 4);
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
      const size_t colon = inner.find(':', start);
      // The last piece is pushed even when empty, so pieces[0] exists for "{{}}" too, and
      // "{{gold:}}" yields an empty format rather than none.
      pieces.push_back(inner.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
      if (colon == std::string::npos) break;
      start = colon + 1;
    }
    p.key = pieces[0];
    if (pieces.size() == 2) p.format = pieces[1];
    out.push_back(std::move(p));
  }
  return out;
}

std::optional<std::string> PlaceholderText::Fill(const std::string& text, const DataContext& context) {
  const std::vector<Placeholder> found = Find(text);
  bool any = false;
  for (const Placeholder& p : found)
    if (context.ContainsKey(p.key)) {
      any = true;
      break;
    }
  // A template without placeholders also ends here.
  if (!any) return std::nullopt;
  std::string out;
  size_t copied = 0;
  for (const Placeholder& p : found) {
    // In "Lv {{n}}!" the match starts at 3 with length 5, so this appends "Lv ", copied becomes 8,
    // and the final append adds "!".
    out.append(text, copied, p.position - copied);
    copied = p.position + p.length;
    if (!context.ContainsKey(p.key)) {
      out.append(text, p.position, p.length);
      continue;
    }
    const engine::Value& value = context.Get(p.key);
    std::optional<std::string> formatted;
    if (p.format) formatted = NumberFormat::Format(value, *p.format);
    out += formatted ? *formatted : value.ToText();
  }
  out.append(text, copied, std::string::npos);
  return out;
}
