// The headless test world (see Testing.h).
#include "core/Testing.h"

#include "core/Log.h"
#include "core/ProcessState.h"

namespace engine::testing {

void ResetProcess() {
  ProcessState::ResetAll();
  // Cleared after the reset, so lines logged during it go too.
  Log::Clear();
  Log::SetEcho(false);
}

TestWorld::TestWorld() : _world(std::make_unique<World>()) {}

void TestWorld::Step(int frames, float dt) {
  for (int i = 0; i < frames; ++i) {
    _world->Tick(dt);
    // The tick just run has taken the press; an empty input now lets the pointer go for the next
    // one.
    if (_releasePending) {
      _world->SetInput(InputFrame{});
      _releasePending = false;
    }
  }
}

void TestWorld::StepSeconds(double seconds, float dt) {
  // Rounds a partial frame up: 0.11 s at 1/60 is 6.6 frames, plus 0.999 gives 7.599, so 7 frames.
  const int frames = static_cast<int>(seconds / dt + 0.999);
  Step(frames < 1 ? 1 : frames, dt);
}

bool TestWorld::StepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Tested before the first step, so a condition that already holds costs no frame. The limit is
  // checked between steps, so a slow step can overrun it.
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    Step();
  }
  return true;
}

void TestWorld::Press(Vec2 position) {
  InputFrame in;
  in.pointerDown = true;
  in.pointerHeld = true;
  in.pointerPosition = position;
  _world->SetInput(in);
  _releasePending = true;
}

void TestWorld::Type(const std::string& text) {
  InputFrame in;
  in.text = text;
  _world->SetInput(in);
  _releasePending = false;
}

std::shared_ptr<Template> TestWorld::Parse(const std::string& jsonText, const std::string& file) {
  auto t = Loader::ParseText(jsonText, file);
  _templates.push_back(t);
  return t;
}

std::vector<Object*> TestWorld::Spawn(const std::string& jsonText, const std::string& file) {
  auto t = Parse(jsonText, file);
  std::vector<const Object*> roots;
  // The raw pointers stay valid because Parse keeps the template in _templates.
  for (auto& r : t->roots) roots.push_back(r.get());
  return _world->InstantiateAll(roots, nullptr);
}

}  // namespace engine::testing
