// engine::testing: a headless world driven frame by frame, for tests and benchmarks.
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Loader.h"
#include "core/Object.h"
#include "core/Types.h"
#include "core/World.h"

namespace engine::testing {

// Puts all process-wide state back to its initial values and empties the log.
void ResetProcess();

class TestWorld {
 public:
  TestWorld();
  World& world() { return *_world; }

  // Steps frames of a chosen duration.
  void Step(int frames = 1, float dt = 1.0f / 60.0f);
  // Steps whole frames until at least `seconds` of game time have passed.
  void StepSeconds(double seconds, float dt = 1.0f / 60.0f);
  // Steps frames until `done` holds, for at most `limit` of wall-clock time (work the world waits
  // on outside itself: a request, a retry's pause); true when it held.
  bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(30));
  // The primary pointer goes down during the next frame, at a point of the canvas (reference
  // units, origin bottom left; the centre by default), and is released in the frame after.
  void Press(Vec2 position = {540, 960});
  void Type(const std::string& text);

  Object* Find(const std::string& name) const { return _world->FindIncludingInactive(name); }
  template <class T>
  T* FindComponent(const std::string& objectName) const {
    Object* o = Find(objectName);
    return o ? o->GetComponent<T>() : nullptr;
  }
  // Parses a description text and instantiates its roots into the world.
  std::vector<Object*> Spawn(const std::string& jsonText, const std::string& file = "test.json");
  // Keeps a parsed template alive for the test (its prototypes may be referenced by copies).
  std::shared_ptr<Template> Parse(const std::string& jsonText, const std::string& file = "test.json");

 private:
  std::vector<std::shared_ptr<Template>> _templates;  // declared first: outlives the world
  std::unique_ptr<World> _world;
  bool _releasePending = false;  // a Press holds the pointer for one frame only
};

}  // namespace engine::testing
