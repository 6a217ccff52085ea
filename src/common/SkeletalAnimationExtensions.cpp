#include "common/SkeletalAnimationExtensions.h"

#include "anim/Armature.h"

engine::Routine SkeletalAnimationExtensions::WaitForEndOf(const engine::Armature& animation, std::string animationName) {
  const float duration = animation.Duration(animationName);
  co_await engine::RealSeconds{duration};
}
