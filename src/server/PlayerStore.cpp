// The column form shared by the stores.
#include "server/PlayerStore.h"

#include <nlohmann/json.hpp>

namespace server {

// An empty list is stored as [], which decodes back to an empty list.
std::string PlayerStore::EncodeWeapons(const std::vector<std::string>& weapons) {
  return nlohmann::json(weapons).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::vector<std::string> PlayerStore::DecodeWeapons(const std::string& column) {
  try {
    return nlohmann::json::parse(column).get<std::vector<std::string>>();
  } catch (const nlohmann::json::exception&) {
    // The base exception covers both malformed JSON and valid JSON of another shape, such as {} or
    // [1].
    throw StoreError("a stored owned_weapons column is not a JSON array of strings");
  }
}

}  // namespace server
