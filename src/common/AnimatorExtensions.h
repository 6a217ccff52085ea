// AnimatorExtensions::WaitForEndOf: a timed routine as long as the named clip of an animation
// state machine, in real time. It does not watch the machine: a clip of 0.8 s gives a wait of
// 0.8 s whatever state the machine is in; a name the machine has no clip of ends the wait at once.
#pragma once
#include <string>

#include "core/Routine.h"

namespace engine {
class Animator;
}

class AnimatorExtensions {
 public:
  AnimatorExtensions() = delete;

  // The lookup happens when the routine first runs; the first clip of that exact name counts.
  static engine::Routine WaitForEndOf(const engine::Animator& animator, std::string animationName);
};
