// FirstThrowHint: the help a new player sees on the first level, a hand pointing at the weapon
// and a line saying what to do. It shows only to a player at level 0 who has never thrown, goes
// at the first throw, and is never shown again: the store keeps that under a key of its own.
#pragma once
#include "core/Component.h"
#include "core/Reflection.h"
#include "core/Types.h"

class FirstThrowHint : public engine::Component {
 public:
  // The store key that remembers the hint has done its work.
  static constexpr const char* SeenKey = "Gapstrike.FirstThrowHint.Seen";

  engine::Ref<engine::Object> Hand;  // bobs toward the weapon while the hint shows

  FirstThrowHint() = default;
  FirstThrowHint(const FirstThrowHint& other) : engine::Component(other), Hand(other.Hand) {}

  void Start() override;
  void LateUpdate() override;  // after the weapon's Update: gone in the frame of the throw

  // Whether the hint would show now (a player at level 0 who has not thrown yet).
  static bool Wanted();

  static void Reflect(engine::TypeBuilder<FirstThrowHint>& t);

 private:
  void dismiss();
  engine::Vec3 _handRest{0, 0, 0};
};
