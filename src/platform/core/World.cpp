// The world: creation, copying, destruction and the frame loop (see World.h).
#include "core/World.h"

#include <algorithm>

#include "core/Loader.h"
#include "core/Log.h"
#include "core/Reflection.h"
#include "core/Time.h"

namespace engine {
namespace {
World* gCurrent = nullptr;
constexpr int kMaxFixedStepsPerFrame = 8;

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
  SweepRoutines();
  for (auto& e : routines_)
    if (e->handle) e->handle.destroy();
  routines_.clear();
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

void World::Register(Component* c) {
  c->registryIndex_ = components_.size();
  components_.push_back(c);
  ++liveComponents_;
}

void World::Unregister(Component* c) {
  if (c->registryIndex_ >= components_.size() || components_[c->registryIndex_] != c) return;
  components_[c->registryIndex_] = nullptr;
  --liveComponents_;
  needsCompact_ = true;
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
      StopRoutines(c);
    }
  }
}

// Copies object trees: every object and component, then the references inside the copies that
// point into the originals are remapped to the copies' own parts.
class Instantiator {
 public:
  static std::unique_ptr<Object> Clone(const Object& src, RemapTable& map, std::vector<Component*>& cloned) {
    auto copy = std::make_unique<Object>(src.name);
    copy->tag = src.tag;
    copy->layer = src.layer;
    copy->localPosition = src.localPosition;
    copy->localScale = src.localScale;
    copy->localEuler_ = src.localEuler_;
    copy->activeSelf_ = src.activeSelf_;
    copy->activeInHierarchy_ = src.activeSelf_;
    if (src.rect_) copy->rect_ = std::make_unique<RectTransform>(*src.rect_);
    map.objects[&src] = copy.get();
    for (auto& c : src.components_) {
      const TypeInfo* info = Types::Of(*c);
      if (!info || !info->clone)
        throw LoadError("cannot copy '" + src.Path() + "': its component " + (info ? info->name : std::string(typeid(*c).name())) +
                        " has no registered copy");
      std::unique_ptr<Component> cc = info->clone(*c);
      cc->object_ = copy.get();
      map.components[c.get()] = cc.get();
      cloned.push_back(cc.get());
      copy->components_.push_back(std::move(cc));
    }
    for (auto& ch : src.children_) {
      auto childCopy = Clone(*ch, map, cloned);
      childCopy->parent_ = copy.get();
      copy->children_.push_back(std::move(childCopy));
    }
    return copy;
  }

  static void Remap(const std::vector<Component*>& cloned, const RemapTable& map) {
    for (Component* c : cloned) {
      const TypeInfo* info = Types::Of(*c);
      void* obj = info->toObject(c);
      for (auto& f : info->fields)
        if (f.remap) f.remap(obj, map);
    }
  }
};

std::vector<Object*> World::InstantiateAll(const std::vector<const Object*>& originals, Object* parent) {
  RemapTable map;
  std::vector<Component*> cloned;
  std::vector<std::unique_ptr<Object>> copies;
  for (const Object* o : originals) copies.push_back(Instantiator::Clone(*o, map, cloned));
  Instantiator::Remap(cloned, map);
  std::vector<Object*> out;
  for (auto& c : copies) out.push_back(Adopt(std::move(c), parent));
  for (Object* o : out) RunAwakeAndEnable(o);
  return out;
}

Object* World::Instantiate(const Object& original, Object* parent) {
  return InstantiateAll({&original}, parent).front();
}

Object* World::Instantiate(const Object& original, Vec3 position) {
  RemapTable map;
  std::vector<Component*> cloned;
  auto copy = Instantiator::Clone(original, map, cloned);
  Instantiator::Remap(cloned, map);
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
  pendingDestroy_.push_back({Ref<Object>(), Ref<Component>(component), Time::GameTime() + std::max(0.0f, delaySeconds)});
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
      StopRoutines(c.get());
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
  StopRoutines(c);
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
      if (Object* o = p.object.Get()) DestroyNow(o);
      else if (Component* c = p.component.Get()) DestroyComponentNow(c);
    }
    if (!any) break;
  }
}

void World::Compact() {
  if (!needsCompact_) return;
  needsCompact_ = false;
  size_t j = 0;
  for (size_t i = 0; i < components_.size(); ++i)
    if (components_[i]) {
      components_[i]->registryIndex_ = j;
      components_[j++] = components_[i];
    }
  components_.resize(j);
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

// ---- routines -----------------------------------------------------------------------------

void WaitBase::Record(Routine::Handle h, WaitKind kind, double time, std::function<bool()> pred) {
  RoutineEntry* e = h.promise().entry;
  e->wait = kind;
  const uint64_t frame = Time::FrameCount();
  e->readyFrame = frame + 1;
  if (kind == WaitKind::EndOfFrame) e->readyFrame = e->world->InEndOfFrame() ? frame + 1 : frame;
  if (kind == WaitKind::Seconds) e->wakeTime = Time::GameTime() + time;
  if (kind == WaitKind::RealSeconds) e->wakeTime = Time::RealTime() + time;
  e->predicate = std::move(pred);
}

bool Routine::await_suspend(Handle parent) {
  RoutineEntry* p = parent.promise().entry;
  RoutineEntry* child = p->world->StartChildRoutine(p, Release());
  if (child->done && !p->stopped) {
    child->parent = nullptr;
    p->wait = WaitKind::None;
    return false;  // the child ended in its first step: carry on at once
  }
  return true;
}

void World::StartRoutine(Component* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return;
  auto e = std::make_unique<RoutineEntry>();
  e->handle = h;
  e->world = this;
  e->owner = owner;
  h.promise().entry = e.get();
  RoutineEntry* raw = e.get();
  routines_.push_back(std::move(e));
  ResumeEntry(raw);
}

RoutineEntry* World::StartChildRoutine(RoutineEntry* parent, Routine::Handle child) {
  auto e = std::make_unique<RoutineEntry>();
  e->handle = child;
  e->world = this;
  e->owner = parent->owner;
  e->parent = parent;
  child.promise().entry = e.get();
  parent->wait = WaitKind::Child;
  RoutineEntry* raw = e.get();
  routines_.push_back(std::move(e));
  ResumeEntry(raw);
  return raw;
}

void World::ResumeEntry(RoutineEntry* e) {
  if (e->done || e->stopped) return;
  e->wait = WaitKind::None;
  e->running = true;
  e->handle.resume();
  e->running = false;
  auto& promise = e->handle.promise();
  if (promise.error) {
    try {
      std::rethrow_exception(promise.error);
    } catch (const std::exception& ex) {
      LogException(e->owner, "a routine", &ex);
    } catch (...) {
      LogException(e->owner, "a routine", nullptr);
    }
    promise.error = nullptr;
    e->done = true;
  } else if (e->handle.done()) {
    e->done = true;
  }
  if (e->done && e->parent) {
    RoutineEntry* p = e->parent;
    e->parent = nullptr;
    if (!p->running && !p->stopped && !p->done && p->wait == WaitKind::Child) ResumeEntry(p);
  }
}

void World::StopRoutines(Component* owner) {
  for (auto& e : routines_)
    if (e->owner == owner && !e->done) e->stopped = true;
}

size_t World::RunningRoutines() const {
  size_t n = 0;
  for (auto& e : routines_)
    if (!e->done && !e->stopped) ++n;
  return n;
}

void World::ResumeWaiting(WaitKind phase) {
  const uint64_t frame = Time::FrameCount();
  const size_t count = routines_.size();
  for (size_t i = 0; i < count; ++i) {
    RoutineEntry* e = routines_[i].get();
    if (e->done || e->stopped || e->running || frame < e->readyFrame) continue;
    bool ready = false;
    switch (e->wait) {
      case WaitKind::NextFrame: ready = phase == WaitKind::NextFrame; break;
      case WaitKind::Seconds: ready = phase == WaitKind::NextFrame && Time::GameTime() + 1e-7 >= e->wakeTime; break;
      case WaitKind::RealSeconds: ready = phase == WaitKind::NextFrame && Time::RealTime() + 1e-7 >= e->wakeTime; break;
      case WaitKind::Until:
        if (phase == WaitKind::NextFrame) {
          try {
            ready = e->predicate();
          } catch (const std::exception& ex) {
            LogException(e->owner, "a routine's condition", &ex);
            e->stopped = true;
          }
        }
        break;
      case WaitKind::EndOfFrame: ready = phase == WaitKind::EndOfFrame; break;
      default: break;
    }
    if (ready) ResumeEntry(e);
  }
}

void World::SweepRoutines() {
  bool any = false;
  for (auto& e : routines_)
    if ((e->done || e->stopped) && !e->running) any = true;
  if (!any) return;
  std::vector<std::unique_ptr<RoutineEntry>> keep;
  std::vector<std::unique_ptr<RoutineEntry>> drop;
  for (auto& e : routines_) ((e->done || e->stopped) && !e->running ? drop : keep).push_back(std::move(e));
  for (auto& k : keep)
    for (auto& d : drop)
      if (k->parent == d.get()) k->parent = nullptr;
  for (auto& d : drop)
    if (d->handle) d->handle.destroy();
  routines_ = std::move(keep);
}

// ---- the frame ----------------------------------------------------------------------------

void World::Tick(float dt) {
  MakeCurrent();
  input_ = nextInput_;
  nextInput_.pointerDown = false;
  nextInput_.text.clear();
  nextInput_.backspace = false;
  nextInput_.keysDown = 0;
  nextInput_.focusLost = false;
  Time::Advance(dt);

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
  fixedAccumulator_ += dt;
  int steps = 0;
  while (fixedAccumulator_ + 1e-9 >= Time::FixedDeltaTime) {
    if (++steps > kMaxFixedStepsPerFrame) {
      fixedAccumulator_ = 0;
      break;
    }
    fixedAccumulator_ -= Time::FixedDeltaTime;
    for (size_t i = 0; i < components_.size(); ++i)
      if (Component* c = components_[i]; c && (c->callbacks_ & Component::kFixedUpdate) && c->started_ && c->IsActiveAndEnabled())
        Guard(c, "FixedUpdate", [&] { c->FixedUpdate(); });
    // By index: a callback inside a step may create a system (the first use of a service).
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->FixedStep(Time::FixedDeltaTime);
  }

  // 4. Update, then waiting routines
  for (size_t i = 0; i < components_.size(); ++i)
    if (Component* c = components_[i]; c && (c->callbacks_ & Component::kUpdate) && c->started_ && c->IsActiveAndEnabled())
      Guard(c, "Update", [&] { c->Update(); });
  ResumeWaiting(WaitKind::NextFrame);
  SweepRoutines();

  // 5. LateUpdate, then drawing
  for (size_t i = 0; i < components_.size(); ++i)
    if (Component* c = components_[i]; c && (c->callbacks_ & Component::kLateUpdate) && c->started_ && c->IsActiveAndEnabled())
      Guard(c, "LateUpdate", [&] { c->LateUpdate(); });
  if (onDraw) onDraw();

  // 6. end of frame
  inEndOfFrame_ = true;
  ResumeWaiting(WaitKind::EndOfFrame);
  inEndOfFrame_ = false;
  for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->EndOfFrame();

  // 7. destruction, then a requested screen load
  ProcessDestruction();
  SweepRoutines();
  Compact();
  if (!pendingScreen_.empty()) {
    const std::string next = std::move(pendingScreen_);
    pendingScreen_.clear();
    LoadScreenNow(next);
    SweepRoutines();
    Compact();
  }
}

}  // namespace engine
