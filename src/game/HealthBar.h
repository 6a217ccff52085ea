// HealthBar: the bar beside an enemy. Its fill follows the health smoothly (each frame it closes
// 10 x the frame duration of the remaining gap) and it publishes the health number under the key
// "Health" of the DataBindContext on its own object, when there is one.
#pragma once
#include <stdint.h>

#include "core/Component.h"
#include "core/Ref.h"
#include "core/Reflection.h"

namespace engine {
class Image;
}
class DataBindContext;

class HealthBar : public engine::Component {
 public:
  engine::Ref<engine::Image> Fill;  // the visible bar, an image with a fill amount

  void Awake() override;
  void Update() override;

  int32_t Health() const { return _health; }
  // Full health: "Health" shows it and the fill is 1 at once.
  void SetMaxHealth(int32_t maxHealth);
  // Lower by amount, stopping at 0 (the key "Health" may see the negative value first).
  void Decrease(int32_t amount);
  // Raise by amount, stopping at the maximum.
  void Increase(int32_t amount);

  int32_t MaxHealth() const { return _maxHealth; }
  float TargetFill() const { return _newHealth; }

  static void Reflect(engine::TypeBuilder<HealthBar>& t);

 private:
  void setHealth(int32_t value);

  engine::Ref<DataBindContext> _context;
  int32_t _health = 0;
  int32_t _maxHealth = 0;
  float _newHealth = 0;
};
