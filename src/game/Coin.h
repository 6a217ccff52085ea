// Coin: a coin slot on a shield. It stays upright while the shield turns, and any contact (the
// thrown weapon's) collects it: an effect, two sounds, and the coin hides for good. The gold comes
// from the weapon's side of the contact.
#pragma once
#include "core/Assets.h"
#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"
#include "core/Reflection.h"

class Coin : public engine::Component {
 public:
  engine::Ref<engine::Object> VFXCollect;  // effect template, lives 2 s
  const engine::AudioClip* SFXCollect = nullptr;
  const engine::AudioClip* SFXHit = nullptr;

  // After the routines of the frame have turned the shield, so the coin is drawn upright.
  void LateUpdate() override;
  void OnTriggerEnter2D(const engine::Collider2D& other) override;

  static void Reflect(engine::TypeBuilder<Coin>& t);
};
