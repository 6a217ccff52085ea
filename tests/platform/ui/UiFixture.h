// A headless world with the UI types registered, a component whose operations buttons can call,
// and pointer helpers for presses and drags.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Reflection.h"
#include "core/Testing.h"
#include "ui/EventSystem.h"
#include "ui/UiTypes.h"

namespace uitest {

// Records each call of its operations with the element selected at that moment.
class ClickRecorder : public engine::Component {
 public:
  static inline std::vector<std::string> calls;  // "<object>.<operation> selected=<name>"
  void Clicked() { Record("Clicked"); }
  void Other() { Record("Other"); }
  void Fail() { throw std::runtime_error("operation failed"); }
  static void Reflect(engine::TypeBuilder<ClickRecorder>& t) {
    t.Operation("Clicked", &ClickRecorder::Clicked)
        .Operation("Other", &ClickRecorder::Other)
        .Operation("Fail", &ClickRecorder::Fail);
  }

 private:
  void Record(const std::string& op) {
    engine::Object* sel = engine::EventSystem::Of(*GetWorld()).SelectedObject();
    calls.push_back(GetObject().name + "." + op + " selected=" + (sel ? sel->name : "none"));
  }
};

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::testing::ResetProcess();
    engine::RegisterUiTypes();
    engine::Types::RegisterComponent<ClickRecorder>("ClickRecorder");
    ClickRecorder::calls.clear();
  }

  engine::World& world() { return w.world(); }
  engine::EventSystem& events() { return engine::EventSystem::Of(w.world()); }

  // Spawns a description and runs the first frame (Start).
  std::vector<engine::Object*> Load(const std::string& json) {
    auto roots = w.Spawn(json);
    w.Step();
    return roots;
  }

  // A press and release at one point: the press frame, then the release frame.
  void Tap(engine::Vec2 p) {
    w.Press(p);
    w.Step();
    w.Step();
  }

  // Holds the pointer down at `from`, moves it in `steps` frames to `to`, holds it still for
  // `stillFrames` frames, then lets go.
  void Drag(engine::Vec2 from, engine::Vec2 to, int steps, int stillFrames = 3) {
    engine::InputFrame in;
    in.pointerDown = true;
    in.pointerHeld = true;
    in.pointerPosition = from;
    world().SetInput(in);
    w.Step();
    in.pointerDown = false;
    for (int i = 1; i <= steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      in.pointerPosition = {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
      world().SetInput(in);
      w.Step();
    }
    for (int i = 0; i < stillFrames; ++i) {
      world().SetInput(in);
      w.Step();
    }
    world().SetInput(engine::InputFrame{});
    w.Step();
  }

  engine::testing::TestWorld w;
};

}  // namespace uitest
