// The column form shared by the stores.
#include "server/PlayerStore.h"

#include <nlohmann/json.hpp>

#include "server/JsonText.h"

namespace server {

// DecodeWeapons reads this form back, so the two must change together.
std::string PlayerStore::EncodeWeapons(const std::vector<std::string>& weapons) {
  std::string out;
  AppendJsonArray(out, weapons);
  return out;
}

std::optional<std::string> PlayerStore::FindJson(const std::string& guid) {
  std::optional<PlayerRecord> record = Find(guid);
  if (!record) return std::nullopt;
  return record->ToJson();
}

std::vector<std::string> PlayerStore::DecodeWeapons(const std::string& column) {
  try {
    // Both a syntax error from parse and a wrong type from get derive from json::exception, so
    // "{}" and "[1]" end as the same StoreError.
    return nlohmann::json::parse(column).get<std::vector<std::string>>();
  } catch (const nlohmann::json::exception&) {
    throw StoreError("a stored owned_weapons column is not a JSON array of strings");
  }
}

}  // namespace server
