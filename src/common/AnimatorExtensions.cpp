// Waiting for the end of an animator clip (see AnimatorExtensions.h).
#include "common/AnimatorExtensions.h"

#include <vector>

#include "anim/Animator.h"
#include "anim/AnimatorController.h"
#include "core/Coroutine.h"

engine::Routine AnimatorExtensions::WaitForEndOf(const engine::Animator& animator, std::string animationName) {
  float length = -1;
  for (const auto& clip : animator.Clips())
    if (clip.name == animationName) {
      length = clip.length;
      break;
    }
  if (length < 0) co_return;
  co_await engine::RealSeconds{length};
}
