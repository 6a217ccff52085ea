// Waiting for one play of an armature animation (see SkeletalAnimationExtensions.h).
#include "common/SkeletalAnimationExtensions.h"

#include "anim/Armature.h"
#include "core/Coroutine.h"

engine::Routine SkeletalAnimationExtensions::WaitForEndOf(const engine::Armature& animation,
                                                          std::string animationName) {
  const float duration = animation.Duration(animationName);
  co_await engine::RealSeconds{duration};
}
