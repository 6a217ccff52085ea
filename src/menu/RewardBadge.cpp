// The chest tab's badge (see RewardBadge.h).
#include "menu/RewardBadge.h"

#include "common/LocalClock.h"
#include "data/Player.h"
#include "data/PlayerStatus.h"
#include "record/DateTime.h"
#include "record/Guid.h"

bool RewardBadge::RewardReady() {
  if (DataContainer::Player::Guid().IsEmpty() || !Service::PlayerStatus::Loaded()) return false;
  return (DataContainer::Player::NextRewardTime() - LocalClock::Now()).TotalSeconds() <= 0;
}

void RewardBadge::Update() {
  const bool ready = RewardReady();
  if (Badge && Badge->ActiveSelf() != ready) Badge->SetActive(ready);
}
