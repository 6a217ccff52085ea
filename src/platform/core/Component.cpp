// Components: enabling and disabling, and the routines they start (see Component.h).
#include "core/Component.h"

#include <exception>
#include <utility>
#include <vector>

#include "core/Log.h"
#include "core/RoutineScheduler.h"
#include "core/World.h"

namespace engine {

// Switches a component on and off and passes its routines to the world's scheduler. Destruction
// marks the shared token dead, so its holders can tell that the component is gone.
Component::~Component() { Die(); }

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  World* w = GetWorld();
  // The new flag is kept even when the callbacks cannot run yet.
  if (!w || !_object->ActiveInHierarchy() || !_awoken || _destroyRequested) return;
  if (enabled) {
    if (!_enabledCalled) {
      // Set before the call, so a component that disables itself inside OnEnable still gets its
      // OnDisable.
      _enabledCalled = true;
      w->Guard(this, "OnEnable", [&] { OnEnable(); });
    }
    // Start is queued, not called here.
    if (!_started) w->_pendingStart.emplace_back(this);
  } else if (_enabledCalled) {
    _enabledCalled = false;
    w->Guard(this, "OnDisable", [&] { OnDisable(); });
  }
}

void Component::StartRoutine(Routine routine) {
  World* w = GetWorld();
  if (!w) {
    Log::Write("Routine not started: the component is not in a running screen");
    return;
  }
  if (!_object->ActiveInHierarchy()) {
    Log::Write("Routine not started: the object '" + _object->name + "' is inactive");
    return;
  }
  w->Routines().Start(this, std::move(routine));
}

void Component::StopAllRoutines() {
  if (World* w = GetWorld()) w->Routines().Stop(this);
}

}  // namespace engine
