// Registration of the animation module (see AnimTypes.h).
#include "anim/AnimTypes.h"

#include <memory>
#include <string>
#include <typeindex>

#include "anim/Animator.h"
#include "anim/AnimatorController.h"
#include "anim/Armature.h"
#include "anim/ArmatureData.h"
#include "core/Assets.h"
#include "core/Reflection.h"

namespace engine {

// Ties each asset kind and its C++ type to a loader. The casts to void erase the type while the
// shared pointer keeps ownership and the right deleter, and a null from LoadFile is passed on as
// null.
void RegisterAnimTypes() {
  Types::RegisterComponent<Animator>("Animator");
  Types::RegisterComponent<Armature>("Armature");
  Assets::SetLoader("anim", std::type_index(typeid(AnimatorController)), [](const std::string& name) {
    return std::static_pointer_cast<void>(AnimatorController::LoadFile(name));
  });
  Assets::SetLoader("armature", std::type_index(typeid(ArmatureData)), [](const std::string& name) {
    return std::static_pointer_cast<void>(ArmatureData::LoadFile(name));
  });
}

}  // namespace engine
