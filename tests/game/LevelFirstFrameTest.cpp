// The first frames of a new level after the level-up panel's continue: nothing of the level is
// drawn before it has set itself up (its coins placed, its health shown).
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "ui/DrawOrder.h"
#include "ui/Label.h"
#include "ui/UiTesting.h"

namespace {

class LevelFirstFrameTest : public GameTest {
 protected:
  // What the frame drew of the level: coins and labels as the renderer sees them.
  struct Drawn {
    int coins = 0;
    std::vector<std::string> texts;
  };
  static void CollectCoins(const engine::Object& o, int& coins) {
    if (!o.ActiveInHierarchy() || o.WaitsForStartHere()) return;  // the renderer's rule
    if (o.tag == "Coin") ++coins;
    for (auto& child : o.Children()) CollectCoins(*child, coins);
  }
  Drawn Draw() {
    Drawn d;
    CollectCoins(chapters().GetObject(), d.coins);
    for (const engine::DrawItem& item : engine::ui::DrawList(world()))
      if (auto* label = dynamic_cast<const engine::Label*>(item.graphic)) d.texts.push_back(label->PlainText());
    return d;
  }
};

TEST_F(LevelFirstFrameTest, TheFrameAfterContinueShowsNoLevelThatHasNotSetItselfUp) {
  OpenGame(0);
  for (int i = 0; i < 100 && game().State() == GameState::Play; ++i) game().Process(ProcessType::EnemyCollision);
  tw->StepSeconds(1.6, kFrame);
  ASSERT_TRUE(game().PanelLevelUp->ActiveSelf());
  engine::Object* oldLevel = chapters().ChapterObject();

  std::vector<Drawn> frames;
  world().onDraw = [&] { frames.push_back(Draw()); };
  engine::ui::PressButton(world(), "Level Continue Button");
  tw->Step(3, kFrame);
  ASSERT_NE(chapters().ChapterObject(), oldLevel);

  const int coinSlots = shield().CoinCount;
  for (size_t f = 0; f < frames.size(); ++f) {
    EXPECT_LE(frames[f].coins, coinSlots) << "frame " << f << ": only the coins the shield placed";
    for (const std::string& text : frames[f].texts)
      EXPECT_EQ(text.find("{{"), std::string::npos) << "frame " << f << " drew a label before its binding: " << text;
  }
  EXPECT_GT(frames.back().coins, 0) << "the level is drawn once it has set itself up";
}

}  // namespace
