// HitFeedback: what a hit feels like on the play screen. On each enemy hit the camera shakes a
// little, a damage number rises from the point of the hit and the device gives a short buzz; when
// a fragment stops the throw it flashes where the weapon met it, the camera shakes harder and the
// buzz is longer. It only shows: it changes nothing of the game. The player's comfort settings
// take out the buzz (vibration off) and the shake and flashes (reduced motion), the flash of the
// hit and coin effects included.
#pragma once
#include <stdint.h>

#include "core/Assets.h"
#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"
#include "core/Reflection.h"
#include "core/Types.h"

class HitFeedback : public engine::Component {
 public:
  static engine::Ref<HitFeedback> Instance;  // the play screen's

  engine::Ref<engine::Object> DamageNumber;  // an inactive label to copy, a child of this object
  const engine::Sprite* Flash = nullptr;     // a soft round glow

  void Awake() override;

  // The weapon hit the enemy at a world point for `damage` health.
  void EnemyHit(engine::Vec3 at, int32_t damage);
  // The weapon met a fragment at a world point.
  void ShieldHit(engine::Vec3 at);
  // Leaves the bright flash (the child named Flash) out of a hit or coin effect just made, when
  // the player asked for reduced motion.
  static void WithoutFlashIfCalm(engine::Object& effect);

  static void Reflect(engine::TypeBuilder<HitFeedback>& t);

 private:
  void flash(engine::Vec3 at, engine::Color color, float scale);
  int _hits = 0;  // numbers lean left and right in turn
};
