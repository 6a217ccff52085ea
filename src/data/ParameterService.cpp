// The parameter service: the remote list in the Online mode, the built-in table otherwise.
#include "data/ParameterService.h"

#include <fmt/format.h>

#include "common/Constants.h"
#include "data/BuiltInParameters.h"
#include "data/Json.h"
#include "data/Parameters.h"
#include "data/Variable.h"
#include "core/Log.h"
#include "core/ProcessState.h"
#include "net/Http.h"
#include "net/HttpClient.h"

namespace Service {

std::vector<DataContainer::Parameter> Parameter::BuiltIn() {
  std::vector<DataContainer::Parameter> table;
  // Four texts are passed on per row; Detail2 and Detail3 stay empty through the constructor's
  // defaults.
  for (auto& row : DataContainer::BuiltInParameters())
    table.emplace_back(std::move(row.GroupCode), std::move(row.Code), std::move(row.Value), std::move(row.Detail1));
  return table;
}

namespace {
constexpr std::chrono::milliseconds kFetchTimeout{4000};

// A function-local static exists from its first use, so the flag does not depend on the order in
// which namespace-scope objects are initialized.
bool& fetching() {
  static bool f = false;
  return f;
}
const bool registered = engine::ProcessState::Register([] { fetching() = false; });

std::string url() { return fmt::format("{0}/{1}", Constants::Common::ApiServiceAddress(), "parameter"); }

void append(std::vector<DataContainer::Parameter> items) {
  for (auto& p : items) DataContainer::Parameters::Values.push_back(std::move(p));
}

// Names are restored before parsing because fields match by exact case: "groupcode": becomes
// "GroupCode":. "Items" is no field of the record, so it must arrive spelled that way; without it
// the list is empty.
std::vector<DataContainer::Parameter> fromReply(const std::string& body) {
  return Utils::Json::FromJson<DataContainer::Parameter>(Utils::Json::ToUpperMemberNames<DataContainer::Parameter>(body));
}
}  // namespace

void Parameter::Get() {
  if (Common::Variable::ConnectionType != ConnectionType::Online) return append(BuiltIn());
  append(fromReply(engine::Http::Send({"GET", url(), "", "application/json", std::nullopt}).Body));
}

void Parameter::Fetch() {
  (void)registered;
  if (Common::Variable::ConnectionType != ConnectionType::Online) return Get();
  // Set before the request starts, so that the callback's reset always comes after it.
  fetching() = true;
  engine::HttpClient::Start({"GET", url(), "", "application/json", kFetchTimeout}, [](const engine::HttpOutcome& o) {
    fetching() = false;
    try {
      // Rethrown so that a failed request and an unreadable reply share one handler.
      if (o.Error) throw *o.Error;
      // fromReply finishes before append begins, so a reply that fails to parse adds no records
      // ahead of the built-in ones. The return skips that fallback.
      return append(fromReply(o.Response.Body));
    } catch (const std::exception& e) {
      engine::Log::Write(std::string("The game parameters could not be loaded (") + e.what() +
                         "); the built-in ones are used");
    }
    append(BuiltIn());
  });
}

bool Parameter::Fetching() { return fetching(); }

}  // namespace Service
