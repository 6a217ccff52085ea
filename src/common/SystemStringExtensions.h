// Text helpers used as operations of a text: ToLowerFirstChar lower-cases the first letter only.
#pragma once
#include <optional>
#include <string>

class SystemStringExtensions {
 public:
  SystemStringExtensions() = delete;

  // The text with its first character lower-cased by the rules of the current locale, when that
  // character is an upper-case letter; otherwise the text unchanged. The text is UTF-8.
  static std::string ToLowerFirstChar(const std::string& input);
  // No value stays no value.
  static std::optional<std::string> ToLowerFirstChar(const std::optional<std::string>& input);
};
