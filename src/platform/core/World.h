// engine::World: the running screen's objects and the frame loop. The game runs in fixed ticks of
// Time::TickSeconds (engine::FrameClock turns each displayed frame into whole ticks), so a run
// plays the same at any frame rate; tests may step any duration. One tick, Tick(dt):
//   1. input for the tick, then the systems' input step (the UI event pass, so that a press a
//      button or field takes is known to every Update as not the game's);
//   2. Start of every active, enabled component that has not started;
//   3. fixed steps of Time::FixedDeltaTime (one per tick) from an accumulator: FixedUpdate, then
//      the systems' fixed step (physics, whose contacts call OnTriggerEnter2D);
//   4. Update, then routines waiting for the next tick, for seconds or for a condition;
//   5. LateUpdate, then drawing (only in the last tick of a displayed frame);
//   6. routines waiting for the end of the tick;
//   7. destruction requested during the tick (and delayed destruction that is due), then a
//      requested screen load.
// Pausing stops the game clock: game time and the play clock stand still (Time::DeltaTime() is 0),
// there are no fixed steps, and Update, LateUpdate and the waiting routines run only for
// components on objects that run while paused (Object::runsWhilePaused: a pause panel); the
// real-time waits of the others stand still too. Input, the UI event pass, Start, drawing and
// destruction go on, so the paused screen is drawn and its panel's buttons work.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/Component.h"
#include "core/FrameCallbacks.h"
#include "core/Object.h"
#include "core/Ref.h"
#include "core/Routine.h"
#include "core/RoutineScheduler.h"
#include "core/Types.h"

namespace engine {

// Keys the game answers to (Back is Escape on a keyboard and the phone's back button).
enum class Key : uint8_t { Back, Enter, Space };

// What the player did during one frame.
struct InputFrame {
  bool pointerDown = false;  // the primary pointer went down this frame
  bool pointerHeld = false;
  Vec2 pointerPosition{0, 0};  // in canvas reference units (0,0 bottom left, 1080 x 1920)
  std::string text;            // text typed this frame
  bool backspace = false;
  uint8_t keysDown = 0;    // one bit per Key that went down this frame
  bool focusLost = false;  // the window lost the focus or was hidden this frame

  void PressKey(Key k) { keysDown |= static_cast<uint8_t>(1u << static_cast<unsigned>(k)); }
  bool KeyDown(Key k) const { return (keysDown >> static_cast<unsigned>(k)) & 1u; }
};

// A service stepped by the world (the UI event pass, physics, audio mixing...).
class System {
 public:
  virtual ~System() = default;
  virtual void TakeInput() {}  // step 1, right after the frame's input is taken
  virtual void FixedStep(float dt) {}
  virtual void EndOfFrame() {}
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world that receives the callbacks now (the one most recently made current).
  static World* Current();
  void MakeCurrent();

  // Objects.
  Object* CreateObject(const std::string& name, Object* parent = nullptr);
  // A copy of an object tree (a template root or a live object) under a parent, with the
  // original's local placement applied under it; references into the original are remapped.
  Object* Instantiate(const Object& original, Object* parent);
  // A copy at a world position with identity rotation and no parent.
  Object* Instantiate(const Object& original, Vec3 position);
  // Copies of several trees at once; references between them are remapped too.
  std::vector<Object*> InstantiateAll(const std::vector<const Object*>& originals, Object* parent);
  void Destroy(Object* object, float delaySeconds = 0);
  void Destroy(Component* component, float delaySeconds = 0);
  void DontDestroyOnLoad(Object* object);
  const std::vector<std::unique_ptr<Object>>& Roots() const { return _roots; }
  // The first active object with that name, roots first, depth first.
  Object* Find(const std::string& name) const;
  Object* FindIncludingInactive(const std::string& name) const;

  // Screens: assets/screens/<name>.json. LoadScreen happens at the end of the frame.
  void LoadScreen(const std::string& name);
  void LoadScreenNow(const std::string& name);
  const std::string& CurrentScreen() const { return _currentScreen; }
  const std::string& PendingScreen() const { return _pendingScreen; }

  // The tick. SetInput gives the input of the next tick; what happened once (a press, a key, text)
  // adds up until a tick takes it, so a displayed frame that runs no tick loses nothing.
  void SetInput(const InputFrame& input);
  const InputFrame& Input() const { return _input; }
  void Tick(float dt, bool draw = true);
  // A displayed frame: `ticks` ticks of Time::TickSeconds, drawn after the last (drawn as it is
  // when there are none). See FrameClock::NextTicks.
  void RunFrame(int ticks);
  std::function<void()> onDraw;  // step 5, after LateUpdate, when the tick draws
  // Called with each tick's input before anything reads it: a recorder notes it, a replay
  // replaces it.
  std::function<void(InputFrame&)> onTickInput;
  std::function<void()> onTickEnd;  // after each tick's step 7
  // The game asks the program to end (after its quit confirmation); the main loop stops before
  // its next frame.
  void Quit() { _quitRequested = true; }
  bool QuitRequested() const { return _quitRequested; }
  // The game clock (see the top of this file).
  void SetPaused(bool paused) { _paused = paused; }
  bool Paused() const { return _paused; }
  // Whether a component gets its per-frame callbacks and routines now.
  bool Runs(const Component& c) const { return !_paused || (c.ObjectPtr() && c.GetObject().RunsWhilePaused()); }

  // Systems, made on first use.
  template <class S>
  S& GetSystem() {
    auto it = _systems.find(std::type_index(typeid(S)));
    if (it != _systems.end()) return static_cast<S&>(*it->second);
    auto s = std::make_unique<S>(*this);
    S& ref = *s;
    _systemOrder.push_back(s.get());
    _systems.emplace(std::type_index(typeid(S)), std::move(s));
    return ref;
  }

  // The routines started by this world's components.
  RoutineScheduler& Routines() { return _routines; }
  const RoutineScheduler& Routines() const { return _routines; }

  // Calls a callback, logging (not passing on) an exception escaping it.
  template <class F>
  void Guard(Component* c, const char* what, F&& f);

  size_t ComponentCount() const { return _frameCallbacks.Count(); }

 private:
  friend class Object;
  friend class Component;
  friend class RoutineScheduler;
  void Register(Component* c) { _frameCallbacks.Add(c); }
  void Unregister(Component* c) { _frameCallbacks.Remove(c); }  // once
  void Activate(Object* o);
  void RunAwakeAndEnable(Object* subtreeRoot);
  void RunDisable(const std::vector<Object*>& objects);
  void ProcessDestruction();
  void DestroyNow(Object* o);
  void DestroyComponentNow(Component* c);
  Object* Adopt(std::unique_ptr<Object> o, Object* parent);
  void LogException(Component* c, const char* what, const std::exception* e);

  std::vector<std::unique_ptr<Object>> _roots;
  FrameCallbacks _frameCallbacks;
  std::vector<Ref<Component>> _pendingStart;
  struct PendingDestroy {
    Ref<Object> object;
    Ref<Component> component;
    double due;
  };
  std::vector<PendingDestroy> _pendingDestroy;
  RoutineScheduler _routines{*this};
  double _fixedAccumulator = 0;
  InputFrame _input, _nextInput;
  std::string _currentScreen, _pendingScreen;
  std::unordered_map<std::type_index, std::unique_ptr<System>> _systems;
  std::vector<System*> _systemOrder;
  World* _previousCurrent = nullptr;
  bool _quitRequested = false;
  bool _paused = false;
};

template <class F>
void World::Guard(Component* c, const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    LogException(c, what, &e);
  } catch (...) {
    LogException(c, what, nullptr);
  }
}

}  // namespace engine
