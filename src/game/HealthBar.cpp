// An enemy's health bar and its smoothly following fill (see HealthBar.h).
#include "game/HealthBar.h"

#include <vector>

#include "binding/DataBindContext.h"
#include "core/Time.h"
#include "core/Types.h"
#include "ui/Image.h"

// Keeps an enemy's health number and lets the drawn bar catch up with it. Changes go through
// setHealth, which publishes the number at once but only moves the target that Update eases the
// fill towards. SetMaxHealth has to come first, since the target is a fraction of the maximum.
void HealthBar::Awake() { _context = GetComponent<DataBindContext>(); }

void HealthBar::setHealth(int32_t value) {
  _health = value;
  if (_context) _context->Set("Health", _health);
  // The casts keep the fraction: 30 of 40 gives 0.75, where integer division would give 0.
  if (Fill) _newHealth = static_cast<float>(_health) / static_cast<float>(_maxHealth);
}

void HealthBar::SetMaxHealth(int32_t maxHealth) {
  _maxHealth = maxHealth;
  setHealth(maxHealth);
  if (Fill) Fill->fillAmount(1);
}

void HealthBar::Decrease(int32_t amount) {
  setHealth(_health - amount);
  if (_health < 0) setHealth(0);
}

void HealthBar::Increase(int32_t amount) {
  setHealth(_health + amount);
  if (_health > _maxHealth) setHealth(_maxHealth);
}

void HealthBar::Update() {
  // With a frame of 0.02 s the step is 0.2 of the gap, so a fill of 1 with target 0.5 moves to
  // 0.9.
  if (Fill) Fill->fillAmount(engine::Lerp(Fill->fillAmount(), _newHealth, engine::Time::DeltaTime() * 10));
}

void HealthBar::Reflect(engine::TypeBuilder<HealthBar>& t) {
  t.Field("Fill", &HealthBar::Fill).Property("Health", &HealthBar::Health);
}
