// The timed routines of a world and the awaitables that suspend them (see RoutineScheduler.h).
#include "core/RoutineScheduler.h"

#include <exception>
#include <utility>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Time.h"
#include "core/World.h"

namespace engine {
namespace {
// The clock a real-time wait counts on (see RoutineEntry).
double realClock(const RoutineEntry& e) { return e.realTimeRunsWhilePaused ? Time::RealTime() : Time::PlayRealTime(); }
}  // namespace

// Runs while the routine suspends and leaves on its entry what ResumeWaiting and Due test later.
// The promise must already point at its entry, which Add sees to before the first resume.
void WaitBase::Record(Routine::Handle h, WaitKind kind, double time, std::function<bool()> pred) {
  RoutineEntry* e = h.promise().entry;
  e->wait = kind;
  const uint64_t frame = Time::FrameCount();
  // No wait but EndOfFrame can end in the frame it began: Seconds{0} begun in frame 10 resumes in
  // frame 11 at the earliest.
  e->readyFrame = frame + 1;
  // Begun during Update of frame 10, an EndOfFrame wait is ready in frame 10; begun in the
  // end-of-frame phase itself, in frame 11.
  if (kind == WaitKind::EndOfFrame) e->readyFrame = e->scheduler->InEndOfFrame() ? frame + 1 : frame;
  if (kind == WaitKind::Seconds) e->wakeTime = Time::GameTime() + time;
  if (kind == WaitKind::RealSeconds) {
    // The choice of clock is kept on the entry, so Due compares wakeTime with the same clock it
    // was computed from.
    e->realTimeRunsWhilePaused = e->owner && e->owner->ObjectPtr() && e->owner->GetObject().RunsWhilePaused();
    e->wakeTime = realClock(*e) + time;
  }
  e->predicate = std::move(pred);
}

// Release hands the child's coroutine frame to the scheduler, so this Routine's destructor no
// longer frees it. Returning true leaves the parent suspended until Resume sees the child end; a
// child that throws in its first step counts as ended too.
bool Routine::await_suspend(Handle parent) {
  RoutineEntry* p = parent.promise().entry;
  RoutineEntry* child = p->scheduler->StartChild(p, Release());
  if (child->done && !p->stopped) {
    child->parent = nullptr;
    p->wait = WaitKind::None;
    return false;  // the child ended in its first step: carry on at once
  }
  return true;
}

RoutineScheduler::~RoutineScheduler() { Clear(); }

// Entries are allocated one by one, so the raw pointers held by promises and child entries stay
// valid when the vector grows.
RoutineEntry* RoutineScheduler::Add(Routine::Handle h, Component* owner, RoutineEntry* parent) {
  auto e = std::make_unique<RoutineEntry>();
  e->handle = h;
  e->scheduler = this;
  e->owner = owner;
  e->parent = parent;
  h.promise().entry = e.get();
  RoutineEntry* raw = e.get();
  _routines.push_back(std::move(e));
  return raw;
}

void RoutineScheduler::Start(Component* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  // An empty Routine is ignored.
  if (!h) return;
  Resume(Add(h, owner, nullptr));
}

RoutineEntry* RoutineScheduler::StartChild(RoutineEntry* parent, Routine::Handle child) {
  // The child takes its parent's owner, so Stop marks both.
  RoutineEntry* e = Add(child, parent->owner, parent);
  // Due has no case for Child: only the child's end, in Resume, wakes the parent.
  parent->wait = WaitKind::Child;
  Resume(e);
  return e;
}

void RoutineScheduler::Resume(RoutineEntry* e) {
  if (e->done || e->stopped) return;
  // Cleared before resuming, because the coroutine records its next wait during the call.
  e->wait = WaitKind::None;
  e->running = true;
  e->handle.resume();
  e->running = false;
  auto& promise = e->handle.promise();
  if (promise.error) {
    // Rethrowing the stored exception is how its message is reached for the log; the routine then
    // counts as ended.
    try {
      std::rethrow_exception(promise.error);
    } catch (const std::exception& ex) {
      _world.LogException(e->owner, "a routine", &ex);
    } catch (...) {
      _world.LogException(e->owner, "a routine", nullptr);
    }
    promise.error = nullptr;
    e->done = true;
  } else if (e->handle.done()) {
    e->done = true;
  }
  if (e->done && e->parent) {
    RoutineEntry* p = e->parent;
    e->parent = nullptr;
    // A parent still running is inside await_suspend, which lets it carry on by itself; resuming
    // it here would enter a coroutine that is not suspended.
    if (!p->running && !p->stopped && !p->done && p->wait == WaitKind::Child) Resume(p);
  }
}

void RoutineScheduler::Stop(Component* owner) {
  for (auto& e : _routines)
    if (e->owner == owner && !e->done) e->stopped = true;
}

size_t RoutineScheduler::Running() const {
  size_t n = 0;
  for (auto& e : _routines)
    if (!e->done && !e->stopped) ++n;
  return n;
}

bool RoutineScheduler::Due(RoutineEntry* e, WaitKind phase) {
  switch (e->wait) {
    case WaitKind::NextFrame: return phase == WaitKind::NextFrame;
    // The small slack lets a clock sum just short of the target, such as 0.99999995 against 1,
    // count as reached instead of costing another frame.
    case WaitKind::Seconds: return phase == WaitKind::NextFrame && Time::GameTime() + 1e-7 >= e->wakeTime;
    case WaitKind::RealSeconds: return phase == WaitKind::NextFrame && realClock(*e) + 1e-7 >= e->wakeTime;
    case WaitKind::Until:
      if (phase != WaitKind::NextFrame) return false;
      try {
        return e->predicate();
      } catch (const std::exception& ex) {
        _world.LogException(e->owner, "a routine's condition", &ex);
        // A condition that throws ends its routine, so it is not tested and logged again each
        // frame.
        e->stopped = true;
        return false;
      }
    case WaitKind::EndOfFrame: return phase == WaitKind::EndOfFrame;
    default: return false;
  }
}

void RoutineScheduler::ResumeWaiting(WaitKind phase) {
  _inEndOfFrame = phase == WaitKind::EndOfFrame;
  const uint64_t frame = Time::FrameCount();
  const size_t count = _routines.size();  // routines started while resuming wait for their phase
  for (size_t i = 0; i < count; ++i) {
    // Read by index, since resuming a routine may add entries and move the vector's storage.
    RoutineEntry* e = _routines[i].get();
    if (e->done || e->stopped || e->running || frame < e->readyFrame) continue;
    if (e->owner && !_world.Runs(*e->owner)) continue;  // the game clock is paused
    if (Due(e, phase)) Resume(e);
  }
  _inEndOfFrame = false;
}

void RoutineScheduler::Sweep() {
  bool any = false;
  for (auto& e : _routines)
    if ((e->done || e->stopped) && !e->running) any = true;
  if (!any) return;
  std::vector<std::unique_ptr<RoutineEntry>> keep;
  std::vector<std::unique_ptr<RoutineEntry>> drop;
  for (auto& e : _routines) ((e->done || e->stopped) && !e->running ? drop : keep).push_back(std::move(e));
  // A kept child must forget a parent about to be freed, or its end would read a dead entry.
  for (auto& k : keep)
    for (auto& d : drop)
      if (k->parent == d.get()) k->parent = nullptr;
  for (auto& d : drop)
    if (d->handle) d->handle.destroy();
  _routines = std::move(keep);
}

// Makes no exception for running routines, so it must not be called from inside one.
void RoutineScheduler::Clear() {
  for (auto& e : _routines)
    if (e->handle) e->handle.destroy();
  _routines.clear();
}

}  // namespace engine
