// EnemyController: the component on every enemy, soldier or boss. It holds the enemy's health,
// takes the damage of each weapon hit, plays the hit or death sound and the hit or death
// animation of the enemy's skeletal armature, and puts the game into EnemyDead when the health is
// gone.
#pragma once
#include <stdint.h>

#include "core/Assets.h"
#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"
#include "core/Reflection.h"
#include "core/Routine.h"

namespace engine {
class Armature;
}
class HealthBar;

class EnemyController : public engine::Component {
 public:
  int32_t Health = 0;                          // full health in the template; never below 0
  engine::Ref<engine::Object> Armature;        // carries the skeletal armature ("Idle", "GotShot", "Dead")
  engine::Ref<engine::Object> HealthBar;       // carries the enemy's HealthBar
  const engine::AudioClip* SFxHit = nullptr;   // a hit that leaves the enemy alive
  const engine::AudioClip* SFxDead = nullptr;  // the lethal hit

  void Start() override;

  // One weapon hit. A hit that leaves 0 or less is lethal: the state becomes EnemyDead at once.
  void GetDamage(int32_t damage);

  static void Reflect(engine::TypeBuilder<EnemyController>& t);

 private:
  void playHit();
  void playDead();
  // Fades an animation in on layer 0, in no group, fading out the others of the layer and group;
  // playTimes -1 keeps the animation's own number of plays.
  void fadeIn(const char* animation, int playTimes = -1);
  engine::Routine PlayHitAnimation();
  engine::Routine PlayDeadAnimation();

  engine::Ref<engine::Armature> _armatureComponent;
  engine::Ref<::HealthBar> _healthBar;
};
