// RewardBadge: the red dot on the chest tab of the navigation, shown while the reward chest can be
// collected (a registered player, loaded, whose next reward time has come).
#pragma once
#include <memory>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"
#include "core/Reflection.h"

class RewardBadge : public engine::Component {
 public:
  engine::Ref<engine::Object> Badge;

  void Update() override;

  // Whether the chest can be collected now.
  static bool RewardReady();

  static void Reflect(engine::TypeBuilder<RewardBadge>& t) { t.Field("Badge", &RewardBadge::Badge); }
};
