// Registration of the render module: the SpriteRenderer, Camera, ParticleSystem and SortingGroup
// components, and the loader of "sprite" assets (assets/art/<name>.json, painted on first draw).
#pragma once

namespace engine {
void RegisterRenderTypes();
}
