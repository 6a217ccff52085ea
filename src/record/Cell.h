// One value of the player record as a store keeps it: an integer or a text, in the device's
// key-value store or in a column of the service's player table; or none, for a member a request
// body may leave out.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace record {

enum class CellKind { Integer, Text };

using Cell = std::variant<std::monostate, int64_t, std::string>;
// A cell read in place (a database row's text is not copied).
using CellView = std::variant<std::monostate, int64_t, std::string_view>;

inline CellView ViewOf(const Cell& cell) {
  if (auto i = std::get_if<int64_t>(&cell)) return *i;
  if (auto s = std::get_if<std::string>(&cell)) return std::string_view(*s);
  return std::monostate();
}

// How a column stands in the service's JSON: a number, a JSON string of its text, or its text
// as it is (the column holds JSON already).
enum class JsonForm { Number, String, Verbatim };

}  // namespace record
