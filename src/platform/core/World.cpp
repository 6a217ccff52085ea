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
  previousCurrent_ = gCurrent;
  gCurrent = this;
  Time::Reset();
}

World::~World() {
  // Tear down like a program exit: every object ends with its callbacks.
  std::vector<Object*> roots;
  for (auto& r : roots_) roots.push_back(r.get());
  for (Object* r : roots) DestroyNow(r);
  routines_.Sweep();
  routines_.Clear();
  if (gCurrent == this) gCurrent = previousCurrent_;
}

World* World::Current() { return gCurrent; }
void World::MakeCurrent() { gCurrent = this; }

void World::LogException(Component* c, const char* what, const std::exception* e) {
  Log::Write(std::string("Exception in ") + what + " of " + Describe(c) + ": " + (e ? e->what() : "unknown error"));
}

// ---- objects --------------------------------------------------------------------------------

Object* World::CreateObject(const std::string& name, Object* parent) {
  auto o = std::make_unique<Object>(name);
  return Adopt(std::move(o), parent);
}

Object* World::Adopt(std::unique_ptr<Object> o, Object* parent) {
  Object* raw = o.get();
  raw->parent_ = parent;
  raw->SetWorldRecursive(this);
  (parent ? parent->children_ : roots_).push_back(std::move(o));
  // Register every component of the subtree and settle the active flags.
  std::vector<Object*> all = raw->Descendants(true);
  for (Object* x : all) {
    for (auto& c : x->components_) Register(c.get());
    const bool parentActive = x->parent_ ? x->parent_->activeInHierarchy_ : true;
    x->activeInHierarchy_ = parentActive && x->activeSelf_;
  }
  return raw;
}

void World::Activate(Object* o) {
  if (!o->activeInHierarchy_) return;
  for (size_t i = 0; i < o->components_.size(); ++i) {
    Component* c = o->components_[i].get();
    if (!c->token_->alive || c->destroyRequested_) continue;
    if (!c->awoken_) {
      c->awoken_ = true;
      Guard(c, "Awake", [&] { c->Awake(); });
    }
    if (!o->activeInHierarchy_) return;  // Awake deactivated the object
    if (c->enabled_ && !c->enabledCalled_ && c->token_->alive) {
      c->enabledCalled_ = true;
      Guard(c, "OnEnable", [&] { c->OnEnable(); });
    }
    if (!c->started_ && c->enabled_) pendingStart_.emplace_back(c);
  }
}

void World::RunAwakeAndEnable(Object* subtreeRoot) {
  for (Object* o : subtreeRoot->Descendants(false)) Activate(o);
}

void World::RunDisable(const std::vector<Object*>& objects) {
  for (Object* o : objects) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        Guard(c, "OnDisable", [&] { c->OnDisable(); });
      }
      routines_.Stop(c);
    }
  }
}

std::vector<Object*> World::InstantiateAll(const std::vector<const Object*>& originals, Object* parent) {
  std::vector<Object*> out;
  for (auto& c : Instantiator::Copy(originals)) out.push_back(Adopt(std::move(c), parent));
  for (Object* o : out) RunAwakeAndEnable(o);
  return out;
}

Object* World::Instantiate(const Object& original, Object* parent) {
  return InstantiateAll({&original}, parent).front();
}

Object* World::Instantiate(const Object& original, Vec3 position) {
  std::unique_ptr<Object> copy = std::move(Instantiator::Copy({&original}).front());
  copy->localPosition = position;
  copy->SetLocalEulerAngles({0, 0, 0});
  Object* raw = Adopt(std::move(copy), nullptr);
  RunAwakeAndEnable(raw);
  return raw;
}

void World::Destroy(Object* object, float delaySeconds) {
  if (!object || object->world_ != this) return;
  if (delaySeconds <= 0) object->destroyRequested_ = true;
  pendingDestroy_.push_back({Ref<Object>(object), Ref<Component>(), Time::GameTime() + std::max(0.0f, delaySeconds)});
}

void World::Destroy(Component* component, float delaySeconds) {
  if (!component || component->GetWorld() != this) return;
  if (delaySeconds <= 0) component->destroyRequested_ = true;
  pendingDestroy_.push_back(
      {Ref<Object>(), Ref<Component>(component), Time::GameTime() + std::max(0.0f, delaySeconds)});
}

void World::DontDestroyOnLoad(Object* object) {
  if (object) object->Root()->persistent = true;
}

Object* World::Find(const std::string& name) const {
  for (auto& r : roots_)
    if (Object* o = r->FindInDescendants(name, false)) return o;
  return nullptr;
}

Object* World::FindIncludingInactive(const std::string& name) const {
  for (auto& r : roots_)
    if (Object* o = r->FindInDescendants(name, true)) return o;
  return nullptr;
}

void World::DestroyNow(Object* o) {
  if (!o || !o->token_->alive) return;
  std::vector<Object*> all = o->Descendants(true);
  for (Object* x : all)
    for (auto& c : x->components_)
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        Guard(c.get(), "OnDisable", [&] { c->OnDisable(); });
      }
  for (Object* x : all)
    for (auto& c : x->components_)
      if (c->awoken_ && c->token_->alive) Guard(c.get(), "OnDestroy", [&] { c->OnDestroy(); });
  for (Object* x : all) {
    for (auto& c : x->components_) {
      routines_.Stop(c.get());
      Unregister(c.get());
      c->token_->alive = false;
    }
    x->token_->alive = false;
  }
  auto& from = o->parent_ ? o->parent_->children_ : roots_;
  for (auto it = from.begin(); it != from.end(); ++it)
    if (it->get() == o) {
      std::unique_ptr<Object> dead = std::move(*it);
      from.erase(it);
      break;
    }
}

void World::DestroyComponentNow(Component* c) {
  if (!c || !c->token_->alive) return;
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    Guard(c, "OnDisable", [&] { c->OnDisable(); });
  }
  if (c->awoken_) Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
  routines_.Stop(c);
  Unregister(c);
  c->token_->alive = false;
  auto& list = c->object_->components_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == c) {
      std::unique_ptr<Component> dead = std::move(*it);
      list.erase(it);
      break;
    }
}

void World::ProcessDestruction() {
  for (int pass = 0; pass < 16 && !pendingDestroy_.empty(); ++pass) {
    auto pending = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    bool any = false;
    for (auto& p : pending) {
      if (p.due > Time::GameTime() + 1e-9) {
        pendingDestroy_.push_back(p);
        continue;
      }
      any = true;
      if (Object* o = p.object.Get())
        DestroyNow(o);
      else if (Component* c = p.component.Get())
        DestroyComponentNow(c);
    }
    if (!any) break;
  }
}

// ---- screens ------------------------------------------------------------------------------

void World::LoadScreen(const std::string& name) { pendingScreen_ = name; }

void World::LoadScreenNow(const std::string& name) {
  const Template& screen = Loader::Screen(name);
  std::vector<Object*> old;
  for (auto& r : roots_)
    if (!r->persistent) old.push_back(r.get());
  for (Object* o : old) DestroyNow(o);
  std::vector<const Object*> originals;
  for (auto& r : screen.roots) originals.push_back(r.get());
  currentScreen_ = name;
  InstantiateAll(originals, nullptr);
}

// ---- the frame ----------------------------------------------------------------------------

void World::SetInput(const InputFrame& input) {
  // Held state and position follow the latest frame; what happened once adds up until a tick
  // takes it.
  InputFrame merged = input;
  merged.pointerDown = input.pointerDown || nextInput_.pointerDown;
  merged.text = nextInput_.text + input.text;
  merged.backspace = input.backspace || nextInput_.backspace;
  merged.keysDown = static_cast<uint8_t>(input.keysDown | nextInput_.keysDown);
  merged.focusLost = input.focusLost || nextInput_.focusLost;
  nextInput_ = merged;
}

void World::RunFrame(int ticks) {
  for (int i = 0; i < ticks; ++i) Tick(Time::TickSeconds, i + 1 == ticks);
  if (ticks == 0 && onDraw) onDraw();  // nothing moved: the latest state again
}

void World::Tick(float dt, bool draw) {
  MakeCurrent();
  // 1. input, then the systems' input step (the UI event pass)
  input_ = nextInput_;
  nextInput_.pointerDown = false;
  nextInput_.text.clear();
  nextInput_.backspace = false;
  nextInput_.keysDown = 0;
  nextInput_.focusLost = false;
  Time::Advance(dt, paused_);
  if (onTickInput) onTickInput(input_);
  for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->TakeInput();

  // 2. Start
  auto starts = std::move(pendingStart_);
  pendingStart_.clear();
  for (auto& r : starts) {
    Component* c = r.Get();
    if (!c || c->started_ || !c->IsActiveAndEnabled()) continue;
    c->started_ = true;
    Guard(c, "Start", [&] { c->Start(); });
  }

  // 3. fixed steps
  fixedAccumulator_ += Time::DeltaTime();
  int steps = 0;
  while (fixedAccumulator_ + 1e-9 >= Time::FixedDeltaTime) {
    if (++steps > kMaxFixedStepsPerTick) {
      fixedAccumulator_ = 0;
      break;
    }
    fixedAccumulator_ -= Time::FixedDeltaTime;
    frameCallbacks_.ForEach(FrameCallbacks::kFixedUpdate, [&](Component* c) {
      if (Runs(*c)) Guard(c, "FixedUpdate", [&] { c->FixedUpdate(); });
    });
    // By index: a callback inside a step may create a system (the first use of a service).
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->FixedStep(Time::FixedDeltaTime);
  }

  // 4. Update, then waiting routines
  frameCallbacks_.ForEach(FrameCallbacks::kUpdate, [&](Component* c) {
    if (Runs(*c)) Guard(c, "Update", [&] { c->Update(); });
  });
  routines_.ResumeWaiting(WaitKind::NextFrame);
  routines_.Sweep();

  // 5. LateUpdate, then drawing
  frameCallbacks_.ForEach(FrameCallbacks::kLateUpdate, [&](Component* c) {
    if (Runs(*c)) Guard(c, "LateUpdate", [&] { c->LateUpdate(); });
  });
  if (draw && onDraw) onDraw();

  // 6. end of the tick
  routines_.ResumeWaiting(WaitKind::EndOfFrame);
  for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->EndOfFrame();

  // 7. destruction, then a requested screen load
  ProcessDestruction();
  routines_.Sweep();
  frameCallbacks_.Compact();
  if (!pendingScreen_.empty()) {
    const std::string next = std::move(pendingScreen_);
    pendingScreen_.clear();
    LoadScreenNow(next);
    routines_.Sweep();
    frameCallbacks_.Compact();
  }
  if (onTickEnd) onTickEnd();
}

}  // namespace engine
