// The registration form answers the player: Enter in the name field submits it, and a refused
// name shakes the field and says why for a moment.
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "menu/FieldRefusal.h"
#include "menu/MenuManager.h"
#include "ui/InputField.h"
#include "ui/UiTesting.h"

namespace {

class RegistrationFeedbackTest : public MenuTest {
 protected:
  engine::Object& field() { return *world->Find("Input Player Name"); }
  std::string Hint() { return engine::ui::FindLabelText(world->world(), "Hint"); }
  void Enter(const std::string& typed) {
    field().GetComponent<engine::InputField>()->Press();  // focused, as a tap on it does
    engine::InputFrame in;
    in.text = typed;
    in.PressKey(engine::Key::Enter);
    world->world().SetInput(in);
    world->Step();
  }
};

TEST_F(RegistrationFeedbackTest, ABlankNameShakesTheFieldAndSaysWhyThenTheHintComesBack) {
  OpenMenu();
  const std::string hint = Hint();
  const engine::Vec3 rest = field().localPosition;
  Enter("   ");
  EXPECT_TRUE(DataContainer::Player::Guid().IsEmpty());
  EXPECT_EQ(Hint(), MenuManager::kBlankNameReason);
  world->Step(3);
  EXPECT_NE(field().localPosition, rest) << "shaking";
  world->StepSeconds(3);
  EXPECT_EQ(field().localPosition, rest);
  EXPECT_EQ(Hint(), hint);
}

TEST_F(RegistrationFeedbackTest, EnterRegistersTheNameTyped) {
  OpenMenu();
  Enter("Ada");
  EXPECT_EQ(DataContainer::Player::Name(), "Ada");
  EXPECT_FALSE(DataContainer::Player::Guid().IsEmpty());
}

}  // namespace
