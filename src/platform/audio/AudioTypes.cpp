// Registration of the audio module (see AudioTypes.h).
#include "audio/AudioTypes.h"

#include <filesystem>
#include <memory>
#include <string>
#include <typeindex>

#include "audio/AudioSource.h"
#include "audio/ClipRecipe.h"
#include "core/Assets.h"
#include "core/Loader.h"
#include "core/Reflection.h"

namespace engine {

// Connects audio to the type registry and the asset loader. A clip whose recipe file does not
// exist loads as null, while a malformed recipe throws an AssetError out of the loader.
void RegisterAudioTypes() {
  Types::RegisterComponent<AudioSource>("AudioSource");
  Assets::SetLoader("clip", std::type_index(typeid(AudioClip)), [](const std::string& name) -> std::shared_ptr<void> {
    const std::string path = Loader::AssetDir() + "/sound/" + name + ".json";
    if (!std::filesystem::exists(path)) return nullptr;
    return ClipRecipe::LoadFile(path, name);
  });
}

}  // namespace engine
