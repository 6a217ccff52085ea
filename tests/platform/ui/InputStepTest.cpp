// The UI event pass is a step of the frame: it runs once, right after the frame's input is taken
// and before any Update, so whether a press went to the interface does not depend on which
// component happens to update first.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "input/Input.h"

using namespace engine;
using uitest::ClickRecorder;

namespace {

// Updated before everything else (its object comes first): what it sees of this frame's press.
class PressWatcher : public Component {
 public:
  std::vector<std::string> seen;  // per frame with a press: "taken" or "not taken", and the calls so far
  void Update() override {
    if (!Input::GetPointerDown()) return;
    seen.push_back(std::string(EventSystem::Of(*GetWorld()).TookPress() ? "taken" : "not taken") + " after " +
                   std::to_string(ClickRecorder::calls.size()) + " calls");
  }
  static void Reflect(TypeBuilder<PressWatcher>&) {}
};

const char* kScreen = R"({ "objects": [
  { "name": "Watcher", "components": [ { "type": "PressWatcher" } ] },
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Button", "rect": { "size": [400, 400] },
      "components": [ { "type": "Image" }, { "type": "ClickRecorder" },
                      { "type": "Button", "onClick": [ { "type": "ClickRecorder", "operation": "Clicked" } ] } ] },
    { "name": "Backdrop", "rect": { "size": [400, 400], "position": [0, 600] }, "components": [ { "type": "Image" } ] } ] } ] })";

class InputStepTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Types::RegisterComponent<PressWatcher>("PressWatcher");
  }
};

TEST_F(InputStepTest, EveryUpdateOfThePressFrameKnowsWhetherTheInterfaceTookIt) {
  Load(kScreen);
  auto* watcher = w.FindComponent<PressWatcher>("Watcher");
  Tap({540, 960});          // on the button
  Tap({540, 960 + 600});    // on an image that is not pressable: it swallows the press, takes nothing
  Tap({100, 100});          // on nothing
  EXPECT_EQ(watcher->seen, (std::vector<std::string>{"taken after 1 calls", "not taken after 1 calls", "not taken after 1 calls"}));
}

}  // namespace
