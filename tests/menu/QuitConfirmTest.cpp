// The menu's Back key asks before the game ends.
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "ui/UiTesting.h"

namespace {

// Each press is one input frame followed by one step, and the tests read the outcome from whether
// Panel Quit is active and whether the world has a quit request.
class QuitConfirmTest : public MenuTest {
 protected:
  void Back() {
    engine::InputFrame in;
    in.PressKey(engine::Key::Back);
    world->world().SetInput(in);
    world->Step();
  }
  bool Asked() { return world->Find("Panel Quit")->ActiveInHierarchy(); }
};

TEST_F(QuitConfirmTest, BackAsksAndOnlyQuitEndsTheGame) {
  GivePlayer();
  OpenMenu();
  EXPECT_FALSE(Asked());
  Back();
  EXPECT_TRUE(Asked());
  EXPECT_FALSE(world->world().QuitRequested()) << "Back alone never quits";
  // With the panel already open, the same key closes it, so the next press has to open it afresh.
  Back();
  EXPECT_FALSE(Asked()) << "Back again stays";

  Back();
  engine::ui::PressButton(world->world(), "Button Stay");
  EXPECT_FALSE(Asked());
  EXPECT_FALSE(world->world().QuitRequested());

  Back();
  engine::ui::PressButton(world->world(), "Button Quit");
  EXPECT_TRUE(world->world().QuitRequested());
}

}  // namespace
