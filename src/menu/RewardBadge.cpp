// The chest tab's badge (see RewardBadge.h).
#include "menu/RewardBadge.h"

#include "data/Player.h"
#include "data/PlayerStatus.h"
#include "data/RewardClock.h"
#include "record/DateTime.h"
#include "record/Guid.h"

// Decides anew each frame whether the chest is ready, with no player or no loaded profile counting
// as not ready, and touches the badge only on a change.
bool RewardBadge::RewardReady() {
  if (DataContainer::Player::Guid().IsEmpty() || !Service::PlayerStatus::Loaded()) return false;
  return DataContainer::RewardClock::Remaining().TotalSeconds() <= 0;
}

void RewardBadge::Update() {
  const bool ready = RewardReady();
  if (Badge && Badge->ActiveSelf() != ready) Badge->SetActive(ready);
}
