// The column form shared by the databases.
#include "server/PlayerDatabase.h"

#include "server/JsonText.h"

namespace server {

std::string PlayerDatabase::EncodeWeapons(const std::vector<std::string>& weapons) {
  std::string out;
  AppendJsonArray(out, weapons);
  return out;
}

}  // namespace server
