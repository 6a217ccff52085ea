// A shield fragment and its sound on contact (see ShieldFragment.h).
#include "game/ShieldFragment.h"

#include <string>

#include "core/Object.h"
#include "game/GameUtils.h"
#include "physics/Collider2D.h"

void ShieldFragment::OnTriggerEnter2D(const engine::Collider2D& other) {
  if (other.GetObject().tag == "Weapon") Utils::Game::PlaySound(SFxHit);
}

void ShieldFragment::Reflect(engine::TypeBuilder<ShieldFragment>& t) { t.Field("SFxHit", &ShieldFragment::SFxHit); }
