// The small shared gameplay and menu operations of Utils::Game (see GameUtils.h).
#include "game/GameUtils.h"

#include <memory>
#include <vector>

#include "audio/AudioSource.h"
#include "common/SettingsManager.h"
#include "core/Object.h"
#include "core/Ref.h"
#include "core/Types.h"
#include "core/World.h"
#include "game/WeaponController.h"
#include "game/WeaponInformation.h"
#include "game/WeaponManager.h"
#include "render/Camera.h"

namespace Utils {
namespace {
// The first active camera of the running world, roots first.
const engine::Camera* mainCamera() {
  engine::World* world = engine::World::Current();
  if (!world) return nullptr;
  // Roots are searched in world order and the first camera found wins, so with several cameras the
  // order of the roots decides.
  for (const auto& root : world->Roots())
    if (auto* camera = root->GetComponentInChildren<engine::Camera>()) return camera;
  return nullptr;
}
}  // namespace

std::string Game::GetWeaponNameFromWeaponCode(const std::optional<std::string>& weaponCode) {
  const WeaponManager* manager = WeaponManager::Instance.Get();
  // The code is tested here because it is dereferenced below; a missing code or manager gives the
  // same empty text as no match.
  if (!weaponCode || !manager) return "";
  for (const auto& weapon : manager->Weapons) {
    // Empty slots and templates without a controller or record are skipped, so one incomplete
    // template does not end the search.
    const auto* controller = weapon ? weapon->GetComponent<WeaponController>() : nullptr;
    if (controller && controller->Information && controller->Information->Code == *weaponCode)
      return engine::Assets::NameOf(controller->Information);
  }
  return "";
}

void Game::PlaySound(const engine::AudioClip* clip) {
  if (!SettingsManager::IsSoundOn || !clip) return;
  engine::Vec3 at{0, 0, 0};
  // With no camera the clip still plays, at the world origin.
  if (const engine::Camera* camera = mainCamera()) at = camera->GetObject().Position();
  engine::AudioSource::PlayClipAtPoint(clip, at, SettingsManager::SoundFxVolume);
}

}  // namespace Utils
