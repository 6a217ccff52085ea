// The desktop's motion preference (see MotionPreference.h): none is asked for.
#include "input/MotionPreference.h"

namespace engine {

bool MotionPreference::Reduced() { return false; }

}  // namespace engine
