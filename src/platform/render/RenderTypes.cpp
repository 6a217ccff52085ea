// Registration of the render module (see RenderTypes.h).
#include "render/RenderTypes.h"

#include <memory>
#include <string>
#include <typeindex>

#include "core/Assets.h"
#include "core/Reflection.h"
#include "render/Camera.h"
#include "render/ParticleSystem.h"
#include "render/SortingGroup.h"
#include "render/SpriteLoader.h"
#include "render/SpriteRenderer.h"

namespace engine {

// Makes the render components known by name to the type registry and installs the loader that
// turns a sprite's name into a Sprite. The loader is filed under Sprite's type because it hands
// its result back as an untyped shared pointer.
void RegisterRenderTypes() {
  Types::RegisterComponent<SpriteRenderer>("SpriteRenderer");
  Types::RegisterComponent<Camera>("Camera");
  Types::RegisterComponent<ParticleSystem>("ParticleSystem");
  Types::RegisterComponent<SortingGroup>("SortingGroup");
  Assets::SetLoader("sprite", std::type_index(typeid(Sprite)),
                    [](const std::string& name) -> std::shared_ptr<void> { return SpriteLoader::Load(name); });
}

}  // namespace engine
