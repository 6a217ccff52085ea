// The parameter service and the built-in parameter table.
#include "data/ParameterService.h"

#include <fmt/format.h>

#include "common/Constants.h"
#include "data/Json.h"
#include "data/Parameters.h"
#include "data/Variable.h"
#include "net/Http.h"

namespace Service {

std::vector<DataContainer::Parameter> Parameter::BuiltIn() {
  const std::string& shop = Constants::Parameter::Menu::Shop::Sell;
  const std::string& reward = Constants::Parameter::Menu::Reward::Amount;
  return {
      {shop, "Small", "51", "0.99"},   {shop, "Medium", "101", "1.49"},   {shop, "Large", "251", "3.49"},
      {shop, "XLarge", "1001", "9.99"}, {reward, "Amount", "51"},          {reward, "Frequency", "4"},
  };
}

void Parameter::Get() {
  auto& values = DataContainer::Parameters::Values;
  if (Common::Variable::ConnectionType != ConnectionType::Online) {
    for (auto& p : BuiltIn()) values.push_back(std::move(p));
    return;
  }
  auto url = fmt::format("{0}/{1}", Constants::Common::ApiServiceAddress(), "parameter");
  auto reply = engine::Http::Send({"GET", url, "", "application/json", std::nullopt});
  auto items = Utils::Json::FromJson<DataContainer::Parameter>(
      Utils::Json::ToUpperMemberNames<DataContainer::Parameter>(reply.Body));
  for (auto& p : items) values.push_back(std::move(p));
}

}  // namespace Service
