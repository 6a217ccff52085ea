// Buttons: described operations are called by name, the button is selected before they run,
// a button that is not pressable ignores presses, and bad onClick entries fail the load.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "core/Loader.h"
#include "core/Log.h"
#include "ui/Button.h"
#include "ui/UiTesting.h"

using namespace engine;
using uitest::ClickRecorder;

namespace {

// Both buttons hang from the canvas's centre, one 400 above and one 400 below. Button Off names a
// working operation too, so a press that wrongly got through would be recorded. The two entries on
// Button Shop make the calling order visible.
const char* kMenu = R"({ "objects": [
  { "name": "Menu Manager", "components": [ { "type": "ClickRecorder" } ] },
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Button Shop", "rect": { "anchor": [0.5, 0.5], "size": [300, 120], "position": [0, 400] },
      "components": [ { "type": "Image" },
                      { "type": "Button", "onClick": [
                          { "target": { "object": "Menu Manager" }, "type": "ClickRecorder", "operation": "Clicked" },
                          { "target": { "object": "Menu Manager" }, "type": "ClickRecorder", "operation": "Other" } ] } ] },
    { "name": "Button Off", "rect": { "anchor": [0.5, 0.5], "size": [300, 120], "position": [0, -400] },
      "components": [ { "type": "Image" },
                      { "type": "Button", "interactable": false, "onClick": [
                          { "target": { "object": "Menu Manager" }, "type": "ClickRecorder", "operation": "Clicked" } ] } ] }
  ] } ] })";

using ButtonTest = uitest::UiTest;

// Each recorded line holds the object, the operation and the selection at the time of the call.
// The first line already names Button Shop, so the selection was made before any operation ran.
TEST_F(ButtonTest, PressReachesTheNamedOperationsInOrderWithTheButtonSelected) {
  Load(kMenu);
  ui::PressButton(world(), "Button Shop");
  EXPECT_EQ(ClickRecorder::calls, (std::vector<std::string>{"Menu Manager.Clicked selected=Button Shop",
                                                            "Menu Manager.Other selected=Button Shop"}));
  EXPECT_EQ(events().SelectedObject(), w.Find("Button Shop"));
}

TEST_F(ButtonTest, PointerPressOnTheButtonCallsItOnce) {
  Load(kMenu);
  // The canvas centre is at (540, 960), so this tap at y 1360 lands on Button Shop, which sits 400
  // above it.
  Tap({540, 960 + 400});
  EXPECT_EQ(ClickRecorder::calls, (std::vector<std::string>{"Menu Manager.Clicked selected=Button Shop",
                                                            "Menu Manager.Other selected=Button Shop"}));
}

// Button Shop is pressed first so that there is a selection to lose.
TEST_F(ButtonTest, ANonPressableButtonIgnoresPressesAndKeepsTheSelection) {
  Load(kMenu);
  ui::PressButton(world(), "Button Shop");
  // The recorder is shared by all objects, so the calls of the first press are removed before
  // counting those of the tap.
  ClickRecorder::calls.clear();
  Tap({540, 960 - 400});
  EXPECT_TRUE(ClickRecorder::calls.empty());
  EXPECT_EQ(events().SelectedObject(), w.Find("Button Shop"));
  // Press reports a refusal by returning false, unlike ui::PressButton, which throws.
  EXPECT_FALSE(w.FindComponent<Button>("Button Off")->Press());
  EXPECT_TRUE(ClickRecorder::calls.empty());
  EXPECT_EQ(w.FindComponent<Button>("Button Off")->Look(), ButtonLook::Disabled);

  // Made pressable at run time, it works.
  w.FindComponent<Button>("Button Off")->interactable = true;
  // The flag is read at the time of the press, so the same tap now works without loading again.
  Tap({540, 960 - 400});
  EXPECT_EQ(ClickRecorder::calls, (std::vector<std::string>{"Menu Manager.Clicked selected=Button Off"}));
}

TEST_F(ButtonTest, ButtonOnAnInactiveObjectIsNotPressable) {
  Load(kMenu);
  w.Find("Button Shop")->SetActive(false);
  Tap({540, 960 + 400});
  EXPECT_TRUE(ClickRecorder::calls.empty());
  // FindComponent also finds components on inactive objects, which is why the refusal can be
  // checked directly here.
  EXPECT_FALSE(w.FindComponent<Button>("Button Shop")->Press());
}

// An inactive object is reported like a missing one, since the search covers only active objects.
// For a button that is not pressable the message gives the path, 'Canvas/Button Off', not just the
// name.
TEST_F(ButtonTest, PressButtonFailsNamingTheObject) {
  Load(kMenu);
  w.Find("Button Shop")->SetActive(false);
  const std::pair<const char*, const char*> cases[] = {
      {"Nothing Here", "no active object named 'Nothing Here'"},
      {"Button Shop", "no active object named 'Button Shop'"},  // inactive
      {"Menu Manager", "'Menu Manager' has no button"},
      {"Button Off", "the button on 'Canvas/Button Off' is not pressable"},
  };
  for (auto& [name, message] : cases) {
    try {
      ui::PressButton(world(), name);
      ADD_FAILURE() << name << " did not fail";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
  // None of the failed presses reached an operation.
  EXPECT_TRUE(ClickRecorder::calls.empty());
}

TEST_F(ButtonTest, PressedLookLastsAMomentAfterThePress) {
  Load(kMenu);
  Button* b = w.FindComponent<Button>("Button Shop");
  EXPECT_EQ(b->Look(), ButtonLook::Normal);
  ui::PressButton(world(), "Button Shop");
  EXPECT_TRUE(b->PressedLook());
  // While the pressed look lasts, the tint is the button's own pressedTint; afterwards it returns
  // to plain white.
  EXPECT_EQ(b->Tint(), b->pressedTint);
  // Thirty frames are enough for the look to end; the exact moment is not checked.
  w.Step(30);
  EXPECT_FALSE(b->PressedLook());
  EXPECT_EQ(b->Tint(), (Color{1, 1, 1, 1}));
}

TEST_F(ButtonTest, AFailingOperationIsLoggedAndTheOthersStillRun) {
  // These entries name no target, so the component is taken from the button's own object, B. The
  // failing operation stands first, which shows that the list goes on after it.
  Load(R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "B", "components": [ { "type": "ClickRecorder" }, { "type": "Button", "onClick": [
        { "type": "ClickRecorder", "operation": "Fail" },
        { "type": "ClickRecorder", "operation": "Clicked" } ] } ] } ] } ] })");
  ui::PressButton(world(), "B");
  EXPECT_EQ(ClickRecorder::calls, (std::vector<std::string>{"B.Clicked selected=B"}));
  bool logged = false;
  // The message may be on any line, so the whole log is searched.
  for (auto& line : Log::Lines()) logged = logged || line.find("operation failed") != std::string::npos;
  EXPECT_TRUE(logged);
}

// The entry's target is named within the template, and the copy must point at its own
// ClickRecorder instead of the template's.
TEST_F(ButtonTest, ACopiedTemplateCallsItsOwnParts) {
  auto t = w.Parse(R"({ "name": "Popup", "components": [ { "type": "ClickRecorder" } ], "children": [
    { "name": "Button Close", "components": [ { "type": "Button", "onClick": [
        { "target": { "object": "Popup" }, "type": "ClickRecorder", "operation": "Clicked" } ] } ] } ] })");
  Load(R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ] } ] })");
  Object* copy = world().Instantiate(*t->Root(), w.Find("Canvas"));
  // Renamed only after copying, so the recorded name tells which of the two was called: "Popup
  // Copy" is the copy, "Popup" would be the template.
  copy->name = "Popup Copy";
  ui::PressButton(world(), "Button Close");
  EXPECT_EQ(ClickRecorder::calls, (std::vector<std::string>{"Popup Copy.Clicked selected=Button Close"}));
}

TEST_F(ButtonTest, CodeListenersRunAfterTheDescribedOperations) {
  Load(kMenu);
  Button* b = w.FindComponent<Button>("Button Shop");
  b->AddListener([] { ClickRecorder::calls.push_back("listener"); });
  ui::PressButton(world(), "Button Shop");
  // Two described operations and one listener make three calls; the listener being last puts it
  // after both.
  ASSERT_EQ(ClickRecorder::calls.size(), 3u);
  EXPECT_EQ(ClickRecorder::calls.back(), "listener");
}

// The entries are checked while the document is parsed, not at the first press. Each message must
// give the problem, the document's name and the position of the entry.
TEST_F(ButtonTest, BadOnClickEntriesFailTheLoadNamingTheField) {
  struct Case {
    const char* entry;
    const char* message;
  };
  const Case cases[] = {
      {R"({ "type": "NoSuchType", "operation": "Clicked" })", "unknown component type 'NoSuchType'"},
      {R"({ "type": "ClickRecorder", "operation": "Missing" })", "ClickRecorder has no operation 'Missing'"},
      {R"({ "target": { "object": "Nowhere" }, "type": "ClickRecorder", "operation": "Clicked" })",
       "no object at path 'Nowhere'"},
      {R"({ "target": { "object": "Canvas" }, "type": "ClickRecorder", "operation": "Clicked" })",
       "object 'Canvas' has no ClickRecorder"},
      {R"({ "type": "ClickRecorder" })", "needs an \"operation\""},
      {R"({ "type": "ClickRecorder", "operation": "Clicked", "args": 1 })", "unknown member 'args'"},
  };
  for (const Case& c : cases) {
    // The entry becomes the only element of the list, which is why every message is expected to
    // say onClick[0].
    const std::string doc =
        std::string(R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "B", "components": [ { "type": "Button", "onClick": [ )") +
        c.entry + " ] } ] } ] } ] }";
    try {
      // The text comes from doc; the name given beside it is the one expected back in the error.
      Loader::ParseText(doc, "screens/Menu.json");
      ADD_FAILURE() << "loaded: " << c.entry;
    } catch (const LoadError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
      EXPECT_NE(what.find("screens/Menu.json"), std::string::npos) << what;
      EXPECT_NE(what.find("onClick[0]"), std::string::npos) << what;
    }
  }
}

}  // namespace
