// Components: enabling and disabling, and the routines they start (see Component.h).
#include "core/Component.h"

#include "core/Log.h"
#include "core/World.h"

namespace engine {

Component::~Component() { token_->alive = false; }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  World* w = GetWorld();
  if (!w || !object_->ActiveInHierarchy() || !awoken_ || destroyRequested_) return;
  if (enabled) {
    if (!enabledCalled_) {
      enabledCalled_ = true;
      w->Guard(this, "OnEnable", [&] { OnEnable(); });
    }
    if (!started_) w->pendingStart_.emplace_back(this);
  } else if (enabledCalled_) {
    enabledCalled_ = false;
    w->Guard(this, "OnDisable", [&] { OnDisable(); });
  }
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && object_ && object_->ActiveInHierarchy() && token_->alive;
}

void Component::StartRoutine(Routine routine) {
  World* w = GetWorld();
  if (!w) {
    Log::Write("Routine not started: the component is not in a running screen");
    return;
  }
  if (!object_->ActiveInHierarchy()) {
    Log::Write("Routine not started: the object '" + object_->name + "' is inactive");
    return;
  }
  w->Routines().Start(this, std::move(routine));
}

void Component::StopAllRoutines() {
  if (World* w = GetWorld()) w->Routines().Stop(this);
}

}  // namespace engine
