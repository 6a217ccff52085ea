// ShieldFragment: one fragment of a shield ring; it sounds when the weapon touches it. The game
// over itself comes from the weapon's side of the contact.
#pragma once
#include "core/Assets.h"
#include "core/Component.h"
#include "core/Reflection.h"

class ShieldFragment : public engine::Component {
 public:
  const engine::AudioClip* SFxHit = nullptr;

  void OnTriggerEnter2D(const engine::Collider2D& other) override;

  static void Reflect(engine::TypeBuilder<ShieldFragment>& t);
};
