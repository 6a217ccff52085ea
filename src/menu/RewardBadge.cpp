// The chest tab's badge (see RewardBadge.h).
#include "menu/RewardBadge.h"

#include "common/DateTime.h"
#include "common/Guid.h"
#include "data/Player.h"
#include "data/PlayerStatus.h"
#include "data/RewardClock.h"

bool RewardBadge::RewardReady() {
  if (DataContainer::Player::Guid().IsEmpty() || !Service::PlayerStatus::Loaded()) return false;
  return DataContainer::RewardClock::Remaining().TotalSeconds() <= 0;
}

void RewardBadge::Update() {
  const bool ready = RewardReady();
  if (Badge && Badge->ActiveSelf() != ready) Badge->SetActive(ready);
}
