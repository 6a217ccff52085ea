// Registers the animation module: the components Animator and Armature, and the loaders that
// read the assets of kind "anim" (assets/anim/<name>.json) and "armature"
// (assets/armatures/<name>.json) when a description first names them.
#pragma once

namespace engine {

void RegisterAnimTypes();

}  // namespace engine
