// The first-time hint on the real Game screen: shown to a new player, gone at the first throw
// and never again; and the keyboard's throw keys.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "game/FirstThrowHint.h"

namespace {

class FirstThrowHintTest : public GameTest {
 protected:
  engine::Object& hint() { return *tw->Find("Throw Hint"); }
  void PressKey(engine::Key key) {
    engine::InputFrame in;
    in.PressKey(key);
    world().SetInput(in);
    tw->Step(1, kFrame);
  }
};

TEST_F(FirstThrowHintTest, ANewPlayerSeesItUntilTheFirstThrowAndNeverAgain) {
  OpenGame(0);
  ASSERT_TRUE(hint().ActiveInHierarchy());
  tw->Step(30, kFrame);
  EXPECT_TRUE(hint().ActiveInHierarchy()) << "it waits for the throw, however long that takes";

  Throw();
  EXPECT_FALSE(hint().ActiveInHierarchy());
  EXPECT_EQ(engine::KeyValueStore::GetInt(FirstThrowHint::SeenKey), 1);

  // The next play screen (the player is still at level 0: the throw hit nothing yet).
  world().LoadScreenNow("Game");
  tw->Step(2, kFrame);
  EXPECT_FALSE(hint().ActiveInHierarchy());
}

TEST_F(FirstThrowHintTest, APlayerPastTheFirstLevelNeverSeesIt) {
  OpenGame(3);
  EXPECT_FALSE(hint().ActiveInHierarchy());
  EXPECT_FALSE(engine::KeyValueStore::HasKey(FirstThrowHint::SeenKey));
}

TEST_F(FirstThrowHintTest, SpaceAndEnterThrowLikeATap) {
  for (engine::Key key : {engine::Key::Space, engine::Key::Enter}) {
    OpenGame(0);
    ASSERT_TRUE(weapon().IsLoaded());
    PressKey(key);
    EXPECT_TRUE(weapon().CanMove()) << "key " << static_cast<int>(key);
    EXPECT_FALSE(hint().ActiveInHierarchy());
  }
  OpenGame(0);
  PressKey(engine::Key::Back);
  EXPECT_FALSE(weapon().CanMove()) << "Back is not a throw";
}

}  // namespace
