// The placeholder rule of the bound labels: "{{key}}" or "{{key:format}}" inside a template text
// (a match of \{\{[^}]*}}). The inner text is split at every colon: the first piece is the key, and
// with exactly two pieces the second is a number format (see NumberFormat.h). Values that are not
// numbers, and placeholders of more than two pieces, use the value's plain text form.
#pragma once
#include <stddef.h>
#include <optional>
#include <string>
#include <vector>

class DataContext;

class PlaceholderText {
 public:
  struct Placeholder {
    size_t position = 0, length = 0;  // of the whole match in the template
    std::string key;
    std::optional<std::string> format;  // only with exactly two pieces
  };

  // The placeholders of a template, left to right.
  static std::vector<Placeholder> Find(const std::string& text);

  // The template with every placeholder replaced by its value text, or no value when none of the
  // placeholders names a key of the context. A placeholder whose key is missing while others are
  // present stays as it is written, so the label shows what is still unbound.
  static std::optional<std::string> Fill(const std::string& text, const DataContext& context);
};
