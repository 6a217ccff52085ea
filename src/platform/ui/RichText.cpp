// Parsing a rich text label's style tags into runs (see RichText.h).
#include "ui/RichText.h"

#include <stddef.h>
#include <cctype>
#include <optional>
#include <utility>

#include "core/Types.h"

namespace engine {
namespace {

// Turns tagged text into styled runs and caches them for each label. Parser makes one pass from
// left to right: a known tag changes the current style through a stack kept per property, and all
// other text is appended in that style. ParseColor and ParseSize return nullopt for a malformed
// value, which makes Tag refuse the tag, so Parse shows it as text. RichText::Runs parses again
// only when the label's text or base run has changed.
std::string Lower(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

std::optional<Color> ParseColor(std::string v) {
  // Matching quotes are removed, so "red" in quotes reads as red; the length test keeps a lone
  // quote from counting as both ends.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  v = Lower(v);
  static const std::pair<const char*, Color> named[] = {
      {"black", {0, 0, 0, 1}},         {"blue", {0, 0, 1, 1}},      {"green", {0, 0.5f, 0, 1}},
      {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"orange", {1, 0.5f, 0, 1}}, {"purple", {0.63f, 0.13f, 0.94f, 1}},
      {"red", {1, 0, 0, 1}},           {"white", {1, 1, 1, 1}},     {"yellow", {1, 0.92f, 0.016f, 1}}};
  for (auto& [n, c] : named)
    if (v == n) return c;
  if (v.empty() || v[0] != '#') return std::nullopt;
  const std::string hex = v.substr(1);
  // Checked before std::stoi, which would otherwise throw or accept a sign. Lower case is enough
  // because v was lowered above; a bare # passes here and fails on length below.
  if (hex.find_first_not_of("0123456789abcdef") != std::string::npos) return std::nullopt;
  // A single digit stands for itself doubled: f is 15 * 17 = 255, giving 1, just as ff does.
  auto byte = [&](size_t i, size_t n) {
    const int x = std::stoi(hex.substr(i, n), nullptr, 16);
    return n == 1 ? static_cast<float>(x * 17) / 255.0f : static_cast<float>(x) / 255.0f;
  };
  if (hex.size() == 3) return Color{byte(0, 1), byte(1, 1), byte(2, 1), 1};
  if (hex.size() == 6) return Color{byte(0, 2), byte(2, 2), byte(4, 2), 1};
  if (hex.size() == 8) return Color{byte(0, 2), byte(2, 2), byte(4, 2), byte(6, 2)};
  return std::nullopt;
}

std::optional<float> ParseSize(const std::string& v, float baseSize) {
  if (v.empty()) return std::nullopt;
  const bool percent = v.back() == '%';
  const std::string num = percent ? v.substr(0, v.size() - 1) : v;
  // Signs and exponents are refused, so a size is never negative.
  if (num.empty() || num.find_first_not_of("0123456789.") != std::string::npos) return std::nullopt;
  // std::stof still throws for a lone "." or a number too large for a float; both count as
  // malformed.
  try {
    const float f = std::stof(num);
    return percent ? baseSize * f / 100.0f : f;
  } catch (...) {
    return std::nullopt;
  }
}

class Parser {
 public:
  explicit Parser(const TextRun& base) : _base(base) {
    _base.text.clear();
    _style = _base;
  }

  std::vector<TextRun> Parse(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
      if (s[i] == '<') {
        // In "a < b <b>c" the first '<' pairs with the '>' of <b>, and " b <b" is no tag. Only
        // that '<' is then output, so the scan still reaches the real <b>.
        const size_t close = s.find('>', i + 1);
        if (close != std::string::npos && Tag(s.substr(i + 1, close - i - 1))) {
          i = close + 1;
          continue;
        }
      }
      // Goes byte by byte; a multi-byte UTF-8 character stays whole because its bytes share one
      // style and so land in one run.
      Append(std::string(1, s[i]));
      ++i;
    }
    // Empties the member, so a Parser serves for one parse.
    return std::move(_runs);
  }

 private:
  // Applies one tag (the text between '<' and '>'); false when it is not a tag we know.
  bool Tag(const std::string& body) {
    if (body.empty()) return false;
    if (body[0] == '/') {
      const std::string name = Lower(body.substr(1));
      // The lambda runs after the pop and so sees the enclosing tag's value, or the base when none
      // is open. Separate stacks let tags overlap, as in <b><i></b></i>.
      if (name == "b") return Pop(_bold, [this] { _style.bold = _bold.empty() ? _base.bold : _bold.back(); });
      if (name == "i") return Pop(_italic, [this] { _style.italic = _italic.empty() ? _base.italic : _italic.back(); });
      if (name == "color")
        return Pop(_colors, [this] { _style.color = _colors.empty() ? _base.color : _colors.back(); });
      if (name == "size")
        return Pop(_sizes, [this] { _style.fontSize = _sizes.empty() ? _base.fontSize : _sizes.back(); });
      return false;
    }
    const size_t eq = body.find('=');
    const std::string name = Lower(body.substr(0, eq));
    const std::string value = eq == std::string::npos ? "" : body.substr(eq + 1);
    if (eq == std::string::npos) {
      if (name == "b") return Push(_bold, true, _style.bold);
      if (name == "i") return Push(_italic, true, _style.italic);
      if (name == "br" || name == "br/") {
        Append("\n");
        return true;
      }
      return false;
    }
    if (name == "color") {
      auto c = ParseColor(value);
      if (!c) return false;
      // The label's alpha is multiplied in before the push, so a colour restored from the stack
      // already carries it. An alpha of 0.5 in both tag and label gives 0.25.
      c->a *= _base.color.a;
      return Push(_colors, *c, _style.color);
    }
    if (name == "size") {
      // Percentages refer to the label's size, not the enclosing tag's: with a base of 40, a 50%
      // inside a 150% gives 20, not 30.
      auto f = ParseSize(value, _base.fontSize);
      return f && Push(_sizes, *f, _style.fontSize);
    }
    return false;
  }

  template <class T>
  bool Push(std::vector<T>& stack, T value, T& current) {
    stack.push_back(value);
    current = value;
    return true;
  }
  template <class T, class F>
  bool Pop(std::vector<T>& stack, F restore) {
    // A stray closing tag leaves the stack empty and restores the base; returning true makes Parse
    // swallow it.
    if (!stack.empty()) stack.pop_back();
    restore();
    return true;
  }

  void Append(const std::string& piece) {
    if (!_runs.empty()) {
      TextRun& last = _runs.back();
      // Compares the properties tags can change, so an empty pair such as <b></b> does not split a
      // run.
      if (last.color == _style.color && last.fontSize == _style.fontSize && last.bold == _style.bold &&
          last.italic == _style.italic) {
        last.text += piece;
        return;
      }
    }
    TextRun r = _style;
    r.text = piece;
    _runs.push_back(std::move(r));
  }

  TextRun _base, _style;
  std::vector<bool> _bold, _italic;
  std::vector<Color> _colors;
  std::vector<float> _sizes;
  std::vector<TextRun> _runs;
};

}  // namespace

std::vector<TextRun> ParseRichText(const std::string& text, const TextRun& base) { return Parser(base).Parse(text); }

std::vector<TextRun> RichText::Runs() const {
  const TextRun base = BaseRun();
  // The base belongs to the key because its style and alpha are already worked into the cached
  // runs.
  if (!_hasParse || _parsedText != _text || !(_parsedBase == base)) {
    _parsed = ParseRichText(_text, base);
    _parsedText = _text;
    _parsedBase = base;
    _hasParse = true;
  }
  return _parsed;
}

}  // namespace engine
