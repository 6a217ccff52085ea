// The parameter service: the remote list in the Online mode, the built-in table otherwise.
#include "data/ParameterService.h"

#include <fmt/format.h>

#include "common/Constants.h"
#include "data/BuiltInParameters.h"
#include "data/Json.h"
#include "data/Parameters.h"
#include "data/Variable.h"
#include "net/Http.h"

namespace Service {

std::vector<DataContainer::Parameter> Parameter::BuiltIn() {
  std::vector<DataContainer::Parameter> table;
  // Only four texts of each row are passed on, so Detail2 and Detail3 take the constructor's empty
  // defaults.
  for (auto& row : DataContainer::BuiltInParameters())
    table.emplace_back(std::move(row.GroupCode), std::move(row.Code), std::move(row.Value), std::move(row.Detail1));
  return table;
}

void Parameter::Get() {
  auto& values = DataContainer::Parameters::Values;
  if (Common::Variable::ConnectionType != ConnectionType::Online) {
    for (auto& p : BuiltIn()) values.push_back(std::move(p));
    return;
  }
  auto url = fmt::format("{0}/{1}", Constants::Common::ApiServiceAddress(), "parameter");
  auto reply = engine::Http::Send({"GET", url, "", "application/json", std::nullopt});
  // Field matching is case-sensitive, so a lower-case "code": is first turned into "Code":; left
  // as it is, it would be ignored and Code would stay empty.
  auto items = Utils::Json::FromJson<DataContainer::Parameter>(
      Utils::Json::ToUpperMemberNames<DataContainer::Parameter>(reply.Body));
  // Reached only once the whole reply has been parsed, so a reply that fails to parse leaves the
  // list as it was.
  for (auto& p : items) values.push_back(std::move(p));
}

}  // namespace Service
