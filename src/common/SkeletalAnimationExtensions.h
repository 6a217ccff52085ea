// SkeletalAnimationExtensions::WaitForEndOf: a timed routine as long as one play of a named
// animation of a skeletal armature, in real time, whatever its looping or speed.
#pragma once
#include <string>

#include "core/Routine.h"

namespace engine {
class Armature;
}

class SkeletalAnimationExtensions {
 public:
  SkeletalAnimationExtensions() = delete;

  // The lookup happens when the routine first runs; a name the armature lacks fails the routine
  // with an error naming the animation (the engine logs it), and the caller goes on.
  static engine::Routine WaitForEndOf(const engine::Armature& animation, std::string animationName);
};
