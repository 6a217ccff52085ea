// Registration of every engine module's types (see EngineTypes.h).
#include "types/EngineTypes.h"

#include "anim/AnimTypes.h"
#include "physics/PhysicsTypes.h"
#include "render/RenderTypes.h"
#include "services/ServicesTypes.h"
#include "ui/UiTypes.h"
#if __has_include("audio/AudioTypes.h")
#include "audio/AudioTypes.h"
#define GAPSTRIKE_HAS_AUDIO 1
#endif
#if __has_include("input/InputTypes.h")
#include "input/InputTypes.h"
#define GAPSTRIKE_HAS_INPUT 1
#endif

namespace engine {

void RegisterAllEngineTypes() {
  RegisterRenderTypes();  // first: armatures look their sprites up while they load
  RegisterPhysicsTypes();
  RegisterAnimTypes();
#ifdef GAPSTRIKE_HAS_AUDIO
  RegisterAudioTypes();
#endif
#ifdef GAPSTRIKE_HAS_INPUT
  RegisterInputTypes();
#endif
  RegisterServicesTypes();
  RegisterUiTypes();
}

}  // namespace engine
