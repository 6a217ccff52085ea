// The browser's motion preference (see MotionPreference.h), from its media query.
#include <emscripten.h>

#include "input/MotionPreference.h"

namespace engine {
namespace {
EM_JS(int, pagePrefersReducedMotion, (),
      { return typeof matchMedia == 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0; });
}  // namespace

bool MotionPreference::Reduced() { return pagePrefersReducedMotion() != 0; }

}  // namespace engine
