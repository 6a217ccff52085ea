// The seed rows of the parameter table (the game's built-in table) and the reply form of the
// parameter list.
#include "server/ParameterRow.h"

#include <stddef.h>
#include <utility>

#include "data/BuiltInParameters.h"
#include "record/JsonText.h"

namespace server {

// The table is built on the first call and kept in a function-local static, whose initialisation
// C++ makes thread-safe; later calls return the same vector. Detail2 and Detail3 start as empty
// strings.
const std::vector<ParameterRow>& ParameterRow::Seed() {
  static const std::vector<ParameterRow> rows = [] {
    std::vector<ParameterRow> seed;
    for (auto& row : DataContainer::BuiltInParameters())
      seed.push_back(
          {std::move(row.GroupCode), std::move(row.Code), std::move(row.Value), std::move(row.Detail1), "", ""});
    return seed;
  }();
  return rows;
}

std::string ParameterRow::ListToJson(const std::vector<ParameterRow>& items) {
  std::string out = "{\"Items\":[";
  for (size_t i = 0; i < items.size(); ++i) {
    const ParameterRow& p = items[i];
    // The comma goes before a row rather than after it, so the last row leaves none behind and an
    // empty list gives {"Items":[]}.
    out += i ? ",{" : "{";
    const std::pair<const char*, const std::string*> members[] = {{"GroupCode", &p.GroupCode}, {"Code", &p.Code},
                                                                  {"Value", &p.Value},         {"Detail1", &p.Detail1},
                                                                  {"Detail2", &p.Detail2},     {"Detail3", &p.Detail3}};
    for (const auto& [name, value] : members) {
      // This compares pointers, not text: name is a copy of the pointer in the array, so it equals
      // the first one only in the first round.
      if (name != members[0].first) out += ',';
      record::AppendJsonString(out, name);
      out += ':';
      record::AppendJsonString(out, *value);
    }
    out += '}';
  }
  return out + "]}";
}

}  // namespace server
