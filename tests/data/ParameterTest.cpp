// The game parameters: the built-in table, the look-up and its failures, and the online list read
// from a real server on loopback.
#include "data/ParameterService.h"

#include "../platform/net/LoopbackServer.h"
#include "DataTestFixture.h"
#include "common/Constants.h"
#include "data/Parameters.h"
#include "data/Variable.h"
#include "net/Http.h"
#include "net/HttpClient.h"

namespace {
using DataContainer::Parameter;
using DataContainer::Parameters;

// This adds nothing to the base fixture; it gives these tests their own suite name and serves as
// the base of the online fixture.
class ParameterTest : public DataTest {};

TEST_F(ParameterTest, NewRecordHasSixEmptyTexts) {
  Parameter p;
  for (const std::string* f : {&p.GroupCode, &p.Code, &p.Value, &p.Detail1, &p.Detail2, &p.Detail3}) EXPECT_EQ(*f, "");
  EXPECT_EQ(Constants::Parameter::Menu::Shop::Sell, "Menu.Shop.Sell");
  // The constant named Amount holds the group code, not the code: a look-up still has to pass
  // "Amount" as its second argument.
  EXPECT_EQ(Constants::Parameter::Menu::Reward::Amount, "Menu.Reward");
}

TEST_F(ParameterTest, LookUpFailsBeforeTheListIsFilled) {
  EXPECT_TRUE(Parameters::Values.empty());
  // A miss is an exception, not an empty record, so a caller that looks up too early is stopped at
  // once.
  EXPECT_THROW(Parameters::Get("Menu.Reward", "Amount"), std::out_of_range);
}

// Offline, Debug and any mode outside the enumeration append the built-in table.
TEST_F(ParameterTest, BuiltInTableInEveryModeButOnline) {
  // The whole vector is compared, so row order counts too. Fields not listed in a row must be
  // empty texts.
  const std::vector<Parameter> table = {{"Menu.Shop.Sell", "Small", "51", "0.99"},
                                        {"Menu.Shop.Sell", "Medium", "101", "1.49"},
                                        {"Menu.Shop.Sell", "Large", "251", "3.49"},
                                        {"Menu.Shop.Sell", "XLarge", "1001", "9.99"},
                                        {"Menu.Reward", "Amount", "51"},
                                        {"Menu.Reward", "Frequency", "4"}};
  for (auto type : {ConnectionType::Offline, ConnectionType::Debug, static_cast<ConnectionType>(-1)}) {
    // The fill appends, so the list has to be emptied between rounds; otherwise the second round
    // would hold 12 rows instead of 6.
    engine::ProcessState::ResetAll();
    Common::Variable::ConnectionType = type;
    Service::Parameter::Get();
    EXPECT_EQ(Parameters::Values, table) << static_cast<int>(type);
  }
  // These look-ups use the list left by the last round, the one with the mode outside the
  // enumeration.
  EXPECT_EQ(Parameters::Get("Menu.Shop.Sell", "XLarge").Value, "1001");
  EXPECT_EQ(Parameters::Get("Menu.Shop.Sell", "XLarge").Detail1, "9.99");
  EXPECT_EQ(Parameters::Get("Menu.Reward", "Frequency").Value, "4");
}

TEST_F(ParameterTest, SecondFillAppendsAndLookUpReturnsTheFirstMatch) {
  Service::Parameter::Get();
  // The two fills give equal rows, so the first copy is marked to show which of the duplicates the
  // look-up returns.
  Parameters::Values[0].Detail2 = "first";
  Service::Parameter::Get();
  // Two fills of six rows each give 12; duplicates are not merged.
  EXPECT_EQ(Parameters::Values.size(), 12u);
  EXPECT_EQ(Parameters::Get("Menu.Shop.Sell", "Small").Detail2, "first");
}

TEST_F(ParameterTest, LookUpComparesExactly) {
  Service::Parameter::Get();
  // The pairs differ from real rows by the case of the group, the case of the code or a trailing
  // space. The fourth joins a real group with another group's code, so both parts must match in
  // the same row.
  for (auto [group, code] : std::vector<std::pair<std::string, std::string>>{{"menu.shop.sell", "Small"},
                                                                             {"Menu.Shop.Sell", "small"},
                                                                             {"Menu.Shop.Sell ", "Small"},
                                                                             {"Menu.Reward", "Small"},
                                                                             {"", ""}}) {
    try {
      Parameters::Get(group, code);
      ADD_FAILURE() << group << "/" << code << " found";
    } catch (const std::out_of_range& e) {
      // The message puts both parts in quotes, which makes a stray space at the end of a group
      // visible.
      EXPECT_NE(std::string(e.what()).find("\"" + group + "\""), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("\"" + code + "\""), std::string::npos) << e.what();
    }
  }
}

class OnlineParameterTest : public ParameterTest {
 protected:
  // The base set-up runs first, and the mode and address are set on top of it. The server is a
  // member, so it is already constructed and its address is known here.
  void SetUp() override {
    ParameterTest::SetUp();
    Common::Variable::ConnectionType = ConnectionType::Online;
    Constants::Common::SetApiServiceAddress(_server.Url() + "/api");
  }
  testing_http::LoopbackServer _server;
};

// The service may send member names in lower case; they are repaired and the records appended.
TEST_F(OnlineParameterTest, RecordsFromTheServiceAreAppended) {
  // A row present beforehand shows that the service's records go behind the existing ones and do
  // not replace them.
  Parameters::Values.push_back({"Earlier", "One", "1"});
  _server.Reply(200, R"({"Items":[
      {"groupcode":"Menu.Reward","code":"Amount","value":"75","detail1":"","detail2":"","detail3":"x"},
      {"GroupCode":"Menu.Shop.Sell","Code":"Small","Value":"60","Detail1":"1.09","Unknown":true}]})");
  // In this mode the call waits for the reply: the list is checked right after it, with no
  // draining in between.
  Service::Parameter::Get();

  auto got = _server.Requests();
  // The checks below index the first request, so the test must stop if there is none.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Method, "GET");
  EXPECT_EQ(got[0].Path, "/api/parameter");
  EXPECT_EQ(got[0].ContentType, "application/json");
  EXPECT_EQ(Parameters::Values, (std::vector<Parameter>{{"Earlier", "One", "1"},
                                                        {"Menu.Reward", "Amount", "75", "", "", "x"},
                                                        {"Menu.Shop.Sell", "Small", "60", "1.09"}}));
}

TEST_F(OnlineParameterTest, FailuresGoToTheCallerAndAddNothing) {
  struct Case {
    int status;
    const char* reply;
  };
  // The first two fail by status, and the body "{}" does not rescue the 500. The other three
  // arrive with status 200 and fail while being read: no JSON, a mistyped member, and "Items" that
  // is not an array.
  for (const Case& c : {Case{500, "{}"}, Case{404, ""}, Case{200, "not json"},
                        Case{200, R"({"Items":[{"GroupCode":5}]})"}, Case{200, R"({"Items":{}})"}}) {
    SCOPED_TRACE(c.reply);
    _server.Reply(c.status, c.reply);
    // The type is left open because a bad status and a bad text fail at different stages.
    EXPECT_ANY_THROW(Service::Parameter::Get());
    EXPECT_TRUE(Parameters::Values.empty());
  }
  // Here no reply arrives at all, and the failure is a transport error.
  Constants::Common::SetApiServiceAddress(testing_http::RefusedUrl() + "/api");
  EXPECT_THROW(Service::Parameter::Get(), engine::HttpError);
}

// The boot's fetch: the service's records when it gives them, else the built-in table (logged),
// so that the menu always finds its six rows.
TEST_F(OnlineParameterTest, TheBootsFetchFallsBackToTheBuiltInTable) {
  _server.Reply(200, R"({"Items":[{"GroupCode":"Menu.Reward","Code":"Amount","Value":"75"}]})");
  Service::Parameter::Fetch();
  // Unlike Get, Fetch returns before the reply has been handled, and the flag stays set until
  // then. The results may be checked only after the drain.
  EXPECT_TRUE(Service::Parameter::Fetching());
  EXPECT_TRUE(engine::HttpClient::Drain(std::chrono::seconds(5)));
  EXPECT_FALSE(Service::Parameter::Fetching());
  // A short list from the service is taken as it is; no built-in rows are added to fill it up.
  EXPECT_EQ(Parameters::Values, (std::vector<Parameter>{{"Menu.Reward", "Amount", "75"}}));

  for (const char* reply : {"not json", ""}) {
    SCOPED_TRACE(reply);
    // The fallback of the previous round filled the list, and another one on top would double the
    // rows.
    Parameters::Values.clear();
    _server.Reply(503, reply);
    Service::Parameter::Fetch();
    EXPECT_TRUE(engine::HttpClient::Drain(std::chrono::seconds(5)));
    EXPECT_EQ(Parameters::Values, Service::Parameter::BuiltIn());
    EXPECT_NE(engine::Log::Lines().back().find("the built-in ones are used"), std::string::npos);
  }
}

}  // namespace
