// Input field: a press focuses it, typed text and backspace go into the focused field only,
// within the character limit, and the placeholder shows while it is empty.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "ui/InputField.h"
#include "ui/Label.h"
#include "ui/UiTesting.h"

using namespace engine;

namespace {

// Drives two input fields through simulated taps and keyboard frames, and checks which one
// receives the text and what its label and placeholder then show. A tap picks the focused field,
// and a later frame delivers typed text or a backspace to it, so tests that type must tap first.
// The first field has a limit of six characters and linked labels; the second has neither.
class InputFieldTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Load(R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "Input Player Name", "rect": { "size": [600, 100], "position": [0, 200] },
        "components": [ { "type": "Image" },
                        { "type": "InputField", "characterLimit": 6,
                          "textComponent": { "object": "Canvas/Input Player Name/Text" },
                          "placeholder": { "object": "Canvas/Input Player Name/Placeholder" } } ],
        "children": [ { "name": "Text", "components": [ { "type": "Text" } ] },
                      { "name": "Placeholder", "components": [ { "type": "Text", "text": "Your name" } ] } ] },
      { "name": "Other", "rect": { "size": [600, 100], "position": [0, -200] },
        "components": [ { "type": "Image" }, { "type": "InputField" } ] } ] } ] })");
    field = w.FindComponent<InputField>("Input Player Name");
  }
  // Delivers one frame of keyboard input. The input has to be set before the step, because the
  // step is what hands it to the focused field.
  void TypeFrame(const std::string& text, bool backspace = false) {
    InputFrame in;
    in.text = text;
    in.backspace = backspace;
    world().SetInput(in);
    w.Step();
  }
  InputField* field = nullptr;
};

TEST_F(InputFieldTest, TypingGoesIntoTheFocusedFieldOnly) {
  TypeFrame("ignored");  // nothing focused yet
  EXPECT_EQ(field->text(), "");
  EXPECT_TRUE(w.FindComponent<Text>("Placeholder")->Enabled());

  // The canvas is 1080 x 1920, so its centre is (540, 960) and the field's offset of 200 is added
  // to that.
  Tap({540, 960 + 200});
  EXPECT_TRUE(field->IsFocused());
  EXPECT_EQ(events().FocusedField(), field);
  w.Type(" Ann");
  w.Step();
  // The leading space is kept: the text is not trimmed.
  EXPECT_EQ(field->text(), " Ann");
  EXPECT_EQ(ui::FindLabelText(world(), "Text"), " Ann");
  EXPECT_FALSE(w.FindComponent<Text>("Placeholder")->Enabled());

  TypeFrame("", true);
  EXPECT_EQ(field->text(), " An");

  Tap({540, 960 - 200});  // focus moves to the other field
  EXPECT_FALSE(field->IsFocused());
  TypeFrame("x");
  EXPECT_EQ(field->text(), " An");
  // This field has no text component, yet it still stores what is typed.
  EXPECT_EQ(w.FindComponent<InputField>("Other")->text(), "x");
}

TEST_F(InputFieldTest, CharacterLimitCountsCharactersAndBackspaceRemovesWholeOnes) {
  Tap({540, 960 + 200});
  // Z, o, ë, B, j and ö make six characters but eight bytes in UTF-8, so a limit counted in bytes
  // would cut the text sooner. The backspace below must likewise remove both bytes of ö.
  TypeFrame("Zoë\nBjörnsson");  // line breaks are dropped; 6 characters kept
  EXPECT_EQ(field->text(), "ZoëBjö");
  TypeFrame("", true);
  EXPECT_EQ(field->text(), "ZoëBj");
  // More backspaces than the five characters left, so the extra ones reach an empty field and must
  // do nothing.
  for (int i = 0; i < 10; ++i) TypeFrame("", true);
  EXPECT_EQ(field->text(), "");
  EXPECT_TRUE(w.FindComponent<Text>("Placeholder")->Enabled());
}

TEST_F(InputFieldTest, SettingTheTextNotifiesAndUpdatesTheLabel) {
  std::vector<std::string> seen;
  field->onValueChanged.Subscribe([&](const std::string& t) { seen.push_back(t); });
  // Text set from code is limited too: this is cut to "Maximi" before subscribers see it, which
  // makes the next call a change to the same value.
  field->text("Maximilian");
  field->text("Maximi");  // unchanged after the limit: no notification
  EXPECT_EQ(seen, (std::vector<std::string>{"Maximi"}));
  EXPECT_EQ(ui::FindLabelText(world(), "Text"), "Maximi");
}

TEST_F(InputFieldTest, ANonPressableFieldTakesNoFocus) {
  field->interactable = false;
  Tap({540, 960 + 200});
  TypeFrame("abc");
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(field->text(), "");
}

}  // namespace
