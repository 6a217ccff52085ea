// Registers the audio component ("AudioSource") with the type registry and installs the loader of
// the "clip" assets, rendered from assets/sound/<name>.json recipes (see ClipRecipe.h).
#pragma once

namespace engine {

void RegisterAudioTypes();

}  // namespace engine
