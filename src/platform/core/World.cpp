// The world: its objects' creation, activation and destruction, screens, and the frame loop (see World.h).
#include "core/World.h"

#include <stddef.h>
#include <algorithm>

#include "core/Instantiator.h"
#include "core/Loader.h"
#include "core/Log.h"
#include "core/Reflection.h"
#include "core/Routine.h"
#include "core/Time.h"

namespace engine {
namespace {
// Each new world takes this over and remembers the one before, so worlds destroyed in reverse
// order of creation hand it back in turn.
World* gCurrent = nullptr;
// A tick longer than the fixed step (a test's long frame) runs at most this many steps.
constexpr int kMaxFixedStepsPerTick = 8;

std::string Describe(Component* c) {
  if (!c) return "engine";
  const TypeInfo* t = Types::Of(*c);
  std::string type = t ? t->name : "component";
  return type + " on '" + (c->ObjectPtr() ? c->GetObject().Path() : std::string("?")) + "'";
}
}  // namespace

World::World() {
  _previousCurrent = gCurrent;
  gCurrent = this;
  // The clocks are static and shared by all worlds, so creating a world sets them back for the
  // existing ones as well.
  Time::Reset();
}

World::~World() {
  // Tear down like a program exit: every object ends with its callbacks.
  std::vector<Object*> roots;
  // Copied first, because DestroyNow erases each root from _roots.
  for (auto& r : _roots) roots.push_back(r.get());
  for (Object* r : roots) DestroyNow(r);
  _routines.Sweep();
  _routines.Clear();
  // If another world has become current meanwhile, it stays so.
  if (gCurrent == this) gCurrent = _previousCurrent;
}

World* World::Current() { return gCurrent; }
void World::MakeCurrent() { gCurrent = this; }

// A null exception stands for a thrown value that is not a std::exception.
void World::LogException(Component* c, const char* what, const std::exception* e) {
  Log::Write(std::string("Exception in ") + what + " of " + Describe(c) + ": " + (e ? e->what() : "unknown error"));
}

// ---- objects --------------------------------------------------------------------------------

Object* World::CreateObject(const std::string& name, Object* parent) {
  auto o = std::make_unique<Object>(name);
  return Adopt(std::move(o), parent);
}

// Takes ownership and links the subtree into this world, but runs no callbacks; callers that want
// Awake and OnEnable call RunAwakeAndEnable afterwards.
Object* World::Adopt(std::unique_ptr<Object> o, Object* parent) {
  Object* raw = o.get();
  raw->_parent = parent;
  raw->SetWorldRecursive(this);
  (parent ? parent->_children : _roots).push_back(std::move(o));
  // Register every component of the subtree and settle the active flags.
  std::vector<Object*> all = raw->Descendants(true);
  // Relies on parents coming before their children in the list, as each object's flag is derived
  // from its parent's settled one.
  for (Object* x : all) {
    for (auto& c : x->_components) Register(c.get());
    const bool parentActive = x->_parent ? x->_parent->_activeInHierarchy : true;
    x->_activeInHierarchy = parentActive && x->_activeSelf;
  }
  return raw;
}

void World::Activate(Object* o) {
  if (!o->_activeInHierarchy) return;
  // The size is read again on each pass, so a component added by a callback is visited as well.
  for (size_t i = 0; i < o->_components.size(); ++i) {
    Component* c = o->_components[i].get();
    if (!c->_alive || c->_destroyRequested) continue;
    if (!c->_awoken) {
      // Set before the call, so activating the object again from inside Awake does not run Awake
      // twice.
      c->_awoken = true;
      Guard(c, "Awake", [&] { c->Awake(); });
    }
    if (!o->_activeInHierarchy) return;  // Awake deactivated the object
    if (c->_enabled && !c->_enabledCalled && c->_alive) {
      c->_enabledCalled = true;
      Guard(c, "OnEnable", [&] { c->OnEnable(); });
    }
    // Start waits for a later step of Tick. A component may be queued twice if it is disabled and
    // enabled before then; the _started test there lets only the first entry through.
    if (!c->_started && c->_enabled) _pendingStart.emplace_back(c);
  }
}

void World::RunAwakeAndEnable(Object* subtreeRoot) {
  for (Object* o : subtreeRoot->Descendants(false)) Activate(o);
}

void World::RunDisable(const std::vector<Object*>& objects) {
  for (Object* o : objects) {
    for (size_t i = 0; i < o->_components.size(); ++i) {
      Component* c = o->_components[i].get();
      if (c->_enabledCalled) {
        // Clearing the flag pairs each OnDisable with one OnEnable. Routines are stopped below
        // even when the component was not enabled.
        c->_enabledCalled = false;
        Guard(c, "OnDisable", [&] { c->OnDisable(); });
      }
      _routines.Stop(c);
    }
  }
}

std::vector<Object*> World::InstantiateAll(const std::vector<const Object*>& originals, Object* parent) {
  std::vector<Object*> out;
  for (auto& c : Instantiator::Copy(originals)) out.push_back(Adopt(std::move(c), parent));
  // A second loop, so that all the copies are in the world before the first Awake, which can then
  // find its sibling roots.
  for (Object* o : out) RunAwakeAndEnable(o);
  return out;
}

Object* World::Instantiate(const Object& original, Object* parent) {
  return InstantiateAll({&original}, parent).front();
}

Object* World::Instantiate(const Object& original, Vec3 position) {
  std::unique_ptr<Object> copy = std::move(Instantiator::Copy({&original}).front());
  // Placed before RunAwakeAndEnable, so Awake and OnEnable already see the final position and zero
  // rotation.
  copy->localPosition = position;
  copy->SetLocalEulerAngles({0, 0, 0});
  Object* raw = Adopt(std::move(copy), nullptr);
  RunAwakeAndEnable(raw);
  return raw;
}

// Only queues the request; ProcessDestruction carries it out at the end of a tick. The delay
// counts game time, so it stands still while paused: 2 s asked for at 5 s falls due at 7 s. A
// negative delay counts as zero.
void World::Destroy(Object* object, float delaySeconds) {
  if (!object || object->_world != this) return;
  if (delaySeconds <= 0) object->_destroyRequested = true;
  _pendingDestroy.push_back({Ref<Object>(object), Ref<Component>(), Time::GameTime() + std::max(0.0f, delaySeconds)});
}

void World::Destroy(Component* component, float delaySeconds) {
  if (!component || component->GetWorld() != this) return;
  if (delaySeconds <= 0) component->_destroyRequested = true;
  _pendingDestroy.push_back(
      {Ref<Object>(), Ref<Component>(component), Time::GameTime() + std::max(0.0f, delaySeconds)});
}

void World::DontDestroyOnLoad(Object* object) {
  // The mark goes on the root because LoadScreenNow looks at roots alone, so the whole tree around
  // the object is kept.
  if (object) object->Root()->persistent = true;
}

Object* World::Find(const std::string& name) const {
  for (auto& r : _roots)
    if (Object* o = r->FindInDescendants(name, false)) return o;
  return nullptr;
}

Object* World::FindIncludingInactive(const std::string& name) const {
  for (auto& r : _roots)
    if (Object* o = r->FindInDescendants(name, true)) return o;
  return nullptr;
}

// Works in passes over the whole subtree: every OnDisable, then every OnDestroy, and only then are
// components unregistered and marked dead. Callbacks thus run while the rest of the subtree is
// still in place.
void World::DestroyNow(Object* o) {
  if (!o || !o->_token->alive) return;
  std::vector<Object*> all = o->Descendants(true);
  for (Object* x : all)
    for (auto& c : x->_components)
      if (c->_enabledCalled) {
        c->_enabledCalled = false;
        Guard(c.get(), "OnDisable", [&] { c->OnDisable(); });
      }
  for (Object* x : all)
    for (auto& c : x->_components)
      if (c->_awoken && c->_alive) Guard(c.get(), "OnDestroy", [&] { c->OnDestroy(); });
  for (Object* x : all) {
    for (auto& c : x->_components) {
      // Routine entries keep a raw pointer to their owner; once stopped, they are skipped by
      // ResumeWaiting before that pointer is read.
      _routines.Stop(c.get());
      Unregister(c.get());
      c->Die();
    }
    x->_token->alive = false;
  }
  auto& from = o->_parent ? o->_parent->_children : _roots;
  for (auto it = from.begin(); it != from.end(); ++it)
    if (it->get() == o) {
      // Moved out first, so the object is freed after the list has closed the gap, not in the
      // middle of the erase.
      std::unique_ptr<Object> dead = std::move(*it);
      from.erase(it);
      break;
    }
}

// The same order as DestroyNow for a single component, whose object lives on.
void World::DestroyComponentNow(Component* c) {
  if (!c || !c->_alive) return;
  if (c->_enabledCalled) {
    c->_enabledCalled = false;
    Guard(c, "OnDisable", [&] { c->OnDisable(); });
  }
  if (c->_awoken) Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
  _routines.Stop(c);
  Unregister(c);
  c->Die();
  auto& list = c->_object->_components;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == c) {
      std::unique_ptr<Component> dead = std::move(*it);
      list.erase(it);
      break;
    }
}

void World::ProcessDestruction() {
  // Repeats so that destruction requested by an OnDisable or OnDestroy still happens in this tick.
  // The limit of 16 passes stops callbacks that keep requesting more; what remains waits for the
  // next tick.
  for (int pass = 0; pass < 16 && !_pendingDestroy.empty(); ++pass) {
    // The list is taken whole, because callbacks may add to _pendingDestroy during the loop.
    auto pending = std::move(_pendingDestroy);
    _pendingDestroy.clear();
    bool any = false;
    for (auto& p : pending) {
      if (p.due > Time::GameTime() + 1e-9) {
        _pendingDestroy.push_back(p);
        continue;
      }
      any = true;
      if (Object* o = p.object.Get())
        DestroyNow(o);
      else if (Component* c = p.component.Get())
        DestroyComponentNow(c);
    }
    // Only requests not yet due are left, so another pass would change nothing.
    if (!any) break;
  }
}

// ---- screens ------------------------------------------------------------------------------

void World::LoadScreen(const std::string& name) { _pendingScreen = name; }

void World::LoadScreenNow(const std::string& name) {
  const Template& screen = Loader::Screen(name);
  std::vector<Object*> old;
  for (auto& r : _roots)
    if (!r->persistent) old.push_back(r.get());
  // The old screen is gone before the new one is created, so the new objects' Awake does not find
  // the old ones. Persistent roots stay.
  for (Object* o : old) DestroyNow(o);
  std::vector<const Object*> originals;
  for (auto& r : screen.roots) originals.push_back(r.get());
  // Set before the objects are created, so their first callbacks already see the new name.
  _currentScreen = name;
  InstantiateAll(originals, nullptr);
}

// ---- the frame ----------------------------------------------------------------------------

void World::SetInput(const InputFrame& input) {
  // Held state and position follow the latest frame; what happened once adds up until a tick
  // takes it.
  InputFrame merged = input;
  // A press and release between two ticks still arrives as a press, and "a" followed by "b"
  // arrives as "ab".
  merged.pointerDown = input.pointerDown || _nextInput.pointerDown;
  merged.text = _nextInput.text + input.text;
  merged.backspace = input.backspace || _nextInput.backspace;
  merged.keysDown = static_cast<uint8_t>(input.keysDown | _nextInput.keysDown);
  merged.focusLost = input.focusLost || _nextInput.focusLost;
  _nextInput = merged;
}

void World::RunFrame(int ticks) {
  // Only the last tick draws: with 4 ticks, the one where i is 3.
  for (int i = 0; i < ticks; ++i) Tick(Time::TickSeconds, i + 1 == ticks);
  if (ticks == 0 && onDraw) onDraw();  // nothing moved: the latest state again
}

void World::Tick(float dt, bool draw) {
  MakeCurrent();
  // 1. input, then the systems' input step (the UI event pass)
  _input = _nextInput;
  // Cleared once taken, so when a frame runs several ticks only the first sees the press or the
  // text; held state and position carry on.
  _nextInput.pointerDown = false;
  _nextInput.text.clear();
  _nextInput.backspace = false;
  _nextInput.keysDown = 0;
  _nextInput.focusLost = false;
  // Comes before all callbacks, so the whole tick sees the same frame number and time.
  Time::Advance(dt, _paused);
  if (onTickInput) onTickInput(_input);
  for (size_t i = 0; i < _systemOrder.size(); ++i) _systemOrder[i]->TakeInput();

  // 2. Start
  auto starts = std::move(_pendingStart);
  // A component activated by a Start below joins the emptied list and starts in the next tick.
  _pendingStart.clear();
  for (auto& r : starts) {
    Component* c = r.Get();
    // One that is inactive now is dropped from the list; Activate queues it again.
    if (!c || c->_started || !c->IsActiveAndEnabled()) continue;
    c->_started = true;
    _frameCallbacks.Started(c);
    Guard(c, "Start", [&] { c->Start(); });
  }

  // 3. fixed steps
  _fixedAccumulator += Time::DeltaTime();
  int steps = 0;
  // Runs the whole steps that fit and keeps the remainder: a 1/60 s tick holds four steps of 1/240
  // s. While paused DeltaTime is 0, so no time is added.
  while (_fixedAccumulator + 1e-9 >= Time::FixedDeltaTime) {
    if (++steps > kMaxFixedStepsPerTick) {
      // The backlog is dropped, not carried over: a 0.1 s tick would need 24 steps, runs 8 and
      // forgets the rest.
      _fixedAccumulator = 0;
      break;
    }
    _fixedAccumulator -= Time::FixedDeltaTime;
    _frameCallbacks.ForEach(FrameCallbacks::kFixedUpdate, [&](Component* c) {
      if (Runs(*c)) Guard(c, "FixedUpdate", [&] { c->FixedUpdate(); });
    });
    // By index: a callback inside a step may create a system (the first use of a service).
    for (size_t i = 0; i < _systemOrder.size(); ++i) _systemOrder[i]->FixedStep(Time::FixedDeltaTime);
  }

  // 4. Update, then waiting routines
  _frameCallbacks.ForEach(FrameCallbacks::kUpdate, [&](Component* c) {
    if (Runs(*c)) Guard(c, "Update", [&] { c->Update(); });
  });
  _routines.ResumeWaiting(WaitKind::NextFrame);
  _routines.Sweep();

  // 5. LateUpdate, then drawing
  _frameCallbacks.ForEach(FrameCallbacks::kLateUpdate, [&](Component* c) {
    if (Runs(*c)) Guard(c, "LateUpdate", [&] { c->LateUpdate(); });
  });
  if (draw && onDraw) onDraw();

  // 6. end of the tick
  _routines.ResumeWaiting(WaitKind::EndOfFrame);
  for (size_t i = 0; i < _systemOrder.size(); ++i) _systemOrder[i]->EndOfFrame();

  // 7. destruction, then a requested screen load
  ProcessDestruction();
  // Frees the routines that the destruction above has just stopped.
  _routines.Sweep();
  _frameCallbacks.Compact();
  if (!_pendingScreen.empty()) {
    // Taken and cleared before loading, so a LoadScreen called by the new screen's own Awake is
    // kept for the next tick.
    const std::string next = std::move(_pendingScreen);
    _pendingScreen.clear();
    LoadScreenNow(next);
    _routines.Sweep();
    _frameCallbacks.Compact();
  }
  if (onTickEnd) onTickEnd();
}

}  // namespace engine
