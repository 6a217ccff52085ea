// Reading a body into the record's columns and writing the columns as the record's JSON, field by
// field of the record's description.
#include "server/PlayerEntry.h"

#include <fmt/format.h>

#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <vector>

#include "record/FieldTypes.h"
#include "record/JsonText.h"

namespace server {

PlayerEntry PlayerEntry::Parse(std::string_view body) {
  // The size is checked before anything is parsed, which bounds the work a body can cause; a body
  // of exactly 65536 bytes still passes.
  if (body.size() > kMaxBodyBytes) throw EntryError(fmt::format("the body is over {} bytes", kMaxBodyBytes));
  // The JSON parser takes a NUL byte for the end of its input, so "{record}\0anything" would pass.
  if (size_t nul = body.find('\0'); nul != std::string_view::npos)
    throw EntryError(fmt::format("the body is not valid JSON (a NUL byte at byte {})", nul + 1));
  record::Json json;
  try {
    json = record::Json::parse(body);
  } catch (const record::Json::parse_error& e) {
    throw EntryError(fmt::format("the body is not valid JSON (error at byte {})", e.byte));
  } catch (const record::Json::out_of_range&) {
    throw EntryError("the body holds a number beyond the range of a JSON number (a double)");
  }
  if (!json.is_object()) throw EntryError("the body is not a JSON object");

  PlayerEntry entry;
  record::ForEachPlayerField([&](const auto& field, size_t index) {
    using Type = record::TypeOf<decltype(field)>;
    auto it = json.find(field.Member);
    if (it == json.end()) {
      // This return leaves only the lambda, so the loop goes on with the next field and the cell
      // keeps its default value. For a missing "Revision", Revision() then finds no integer and
      // gives nullopt.
      if (!Type::Required) return;
      throw EntryError(fmt::format("the member \"{}\" is missing", field.Member));
    }
    try {
      // ToColumn refuses a value by throwing; its text is joined to the member's name below, so it
      // has to read as the rest of that sentence.
      entry.Columns[index] = Type::ToColumn(*it);
    } catch (const std::invalid_argument& e) {
      throw EntryError(fmt::format("the member \"{}\" {}", field.Member, e.what()));
    }
  });
  return entry;
}

std::optional<int64_t> PlayerEntry::Revision() const {
  if (auto revision = std::get_if<int64_t>(&Columns[record::PlayerRevisionIndex])) return *revision;
  return std::nullopt;
}

std::string PlayerEntry::ToJson() const {
  PlayerColumns row;
  // The string views point into this entry's own Columns, which outlive row.
  for (size_t i = 0; i < Columns.size(); ++i) row.Columns[i] = record::ViewOf(Columns[i]);
  return row.ToJson();
}

std::string PlayerColumns::ToJson() const {
  std::string out;
  out.reserve(256);
  out += '{';
  record::ForEachPlayerField([&](const auto& field, size_t index) {
    using Type = record::TypeOf<decltype(field)>;
    const record::CellView& cell = Columns[index];
    if (std::holds_alternative<std::monostate>(cell)) return;  // a member the record has not
    // More than the opening brace means a member is already written. The field's index would not
    // do, because absent members are skipped.
    if (out.size() > 1) out += ',';
    out += '"';
    out += field.Member;  // a plain name: nothing to escape
    out += "\":";
    if constexpr (Type::Form == record::JsonForm::Number) {
      out += std::to_string(std::get<int64_t>(cell));
    } else if constexpr (Type::Form == record::JsonForm::String) {
      record::AppendJsonString(out, std::get<std::string_view>(cell));
    } else {
      std::string_view json = std::get<std::string_view>(cell);
      // The column goes out as stored, without a parse; only its first and last characters are
      // checked. "[]" passes, while an empty column throws instead of leaving a member with no
      // value.
      if (!json.starts_with('[') || !json.ends_with(']'))
        throw std::invalid_argument(fmt::format("a stored {} column is not a JSON array", field.Column));
      out += json;
    }
  });
  return out + '}';
}

}  // namespace server
