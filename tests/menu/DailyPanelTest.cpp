// The menu's Daily panel: offline it says the board needs the online mode and its Play still
// starts the day's attempt; online it shows the board a real server on loopback answers, a name
// with markup as it was typed, on a plain label.
#include <gtest/gtest.h>

#include "../platform/net/LoopbackServer.h"
#include "MenuFixture.h"
#include "common/Constants.h"
#include "data/Variable.h"
#include "game/DailyChallenge.h"
#include "menu/DailyPanel.h"
#include "record/DayText.h"
#include "ui/RichText.h"

namespace {

using DailyPanelTest = MenuTest;

std::string label(engine::testing::TestWorld& world, const std::string& name) {
  const auto* l = world.FindComponent<engine::Label>(name);
  return l ? l->text() : "(no label " + name + ")";
}

TEST_F(DailyPanelTest, OfflineTheBoardNeedsTheOnlineModeAndTheChallengeStillPlays) {
  GivePlayer("Alice", 10, 2);
  OpenMenu(3);
  manager->OpenDaily();
  world->Step(2);
  EXPECT_EQ(label(*world, "Daily Best"), DailyPanel::kOfflineText);
  EXPECT_FALSE(world->Find("Board")->ActiveSelf());
  EXPECT_EQ(label(*world, "Daily Challenge"), "Challenge of " + record::DayText::Format(record::DayText::Today()));

  world->FindComponent<DailyPanel>("Panel Daily")->Play();
  ASSERT_NE(DailyRun::Current(), nullptr);
  EXPECT_EQ(DailyRun::Current()->date, record::DayText::Format(record::DayText::Today()));
  DailyRun::End();
}

TEST_F(DailyPanelTest, OnlineItShowsTheBoardWithNamesAsTyped) {
  testing_http::LoopbackServer service;
  service.Reply(200, R"({"Day":"2027-01-02","Total":2,"Player":null,"Entries":[
      {"Rank":1,"Name":"<b>Ann</b>","Cleared":10,"Ticks":18801,"Run":"a1"},
      {"Rank":2,"Name":"Bo","Cleared":3,"Ticks":2400,"Run":"b2"}]})");
  GivePlayer("Alice", 10, 2);
  Common::Variable::ConnectionType = ConnectionType::Online;
  Constants::Common::SetApiServiceAddress(service.Url() + "/api");
  OpenMenu(3);
  manager->OpenDaily();
  ASSERT_TRUE(world->StepUntil([&] { return label(*world, "Row 2 Name") == "Bo"; })) << label(*world, "Daily Message");
  EXPECT_EQ(label(*world, "Row 1 Name"), "<b>Ann</b>");
  EXPECT_EQ(world->FindComponent<engine::RichText>("Row 1 Name"), nullptr);  // no markup read
  EXPECT_EQ(label(*world, "Row 1 Time"), "1:18.34");
  EXPECT_EQ(label(*world, "Row 2 Cleared"), "3");
  EXPECT_FALSE(world->Find("Row 3")->ActiveSelf());
  EXPECT_EQ(label(*world, "Daily Message"), "2 players on today's board");
}

}  // namespace
