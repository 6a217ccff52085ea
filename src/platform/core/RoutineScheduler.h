// engine::RoutineScheduler: the timed routines of one world (core/Routine.h). It holds each
// routine's entry (its coroutine, its owner, what it waits for), resumes the waiting ones at their
// phase of the frame, and frees the coroutine frames of ended or stopped routines once none of
// them is running. Stopping a routine only marks it: a routine that stops itself, or whose owner
// is destroyed while it runs, ends at its next wait and its frame is never freed under it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/Routine.h"

namespace engine {

class Component;
class World;
class RoutineScheduler;

// One routine in the scheduler: the suspended coroutine and what it waits for.
struct RoutineEntry {
  Routine::Handle handle;
  RoutineScheduler* scheduler = nullptr;
  Component* owner = nullptr;
  WaitKind wait = WaitKind::None;
  uint64_t readyFrame = 0;
  double wakeTime = 0;
  // A real-time wait counts on the play clock, which stops while the game is paused, unless its
  // owner runs while paused (the pause panel's own waits).
  bool realTimeRunsWhilePaused = false;
  std::function<bool()> predicate;
  RoutineEntry* parent = nullptr;  // a routine waiting for this one to end
  bool running = false;
  bool done = false;
  bool stopped = false;
};

class RoutineScheduler {
 public:
  explicit RoutineScheduler(World& world) : _world(world) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Starts a routine owned by a component and runs its first step at once.
  void Start(Component* owner, Routine routine);
  // Starts a routine that another awaits (co_await of a routine); the parent resumes at its end.
  RoutineEntry* StartChild(RoutineEntry* parent, Routine::Handle child);
  // Marks every routine of the owner stopped; a running one ends at its next wait.
  void Stop(Component* owner);
  // Routines neither ended nor stopped.
  size_t Running() const;

  // Resumes the routines due in this phase of the frame: NextFrame (after Update: next frame,
  // seconds, real seconds, conditions) or EndOfFrame.
  void ResumeWaiting(WaitKind phase);
  // Whether the end-of-frame phase is running (an EndOfFrame wait begun in it is for the next frame).
  bool InEndOfFrame() const { return _inEndOfFrame; }
  // Frees the ended and stopped routines that are not running.
  void Sweep();
  // Frees every routine's coroutine frame (the world's teardown).
  void Clear();

 private:
  void Resume(RoutineEntry* e);
  RoutineEntry* Add(Routine::Handle h, Component* owner, RoutineEntry* parent);
  bool Due(RoutineEntry* e, WaitKind phase);

  World& _world;
  std::vector<std::unique_ptr<RoutineEntry>> _routines;
  bool _inEndOfFrame = false;
};

}  // namespace engine
