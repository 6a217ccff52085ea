// The reward chest of the menu controller: the countdown to the next reward under "RewardTime",
// the chest and its collect button, the payment, and the advertising consent (see MenuManager.h).
#include <stdint.h>
#include <string>

#include "binding/DataBindContext.h"
#include "binding/NumberFormat.h"
#include "common/Math.h"
#include "core/Coroutine.h"
#include "core/Log.h"
#include "core/Object.h"
#include "core/Ref.h"
#include "core/Routine.h"
#include "data/Player.h"
#include "data/PlayerService.h"
#include "data/PlayerStatus.h"
#include "data/RewardClock.h"
#include "game/GameUtils.h"
#include "menu/MenuManager.h"
#include "record/DateTime.h"
#include "services/Advertisements.h"
#include "ui/Button.h"
#include "ui/Image.h"

namespace {
// Runs the reward countdown around the player's NextRewardTime. TickRewardTime updates the shown
// time about once a second through refreshRewardContext, which raises _endTick when the reward is
// due; the routine then enables the button and ends. CollectReward pays, moves the due time on and
// starts a new routine.
std::string twoDigits(int value) { return NumberFormat::Format(static_cast<int64_t>(value), "00"); }

TimeSpan remaining() { return DataContainer::RewardClock::Remaining(); }
}  // namespace

void MenuManager::refreshRewardContext() {
  // A reward time set while the clock was far ahead waits one interval, not until that time.
  if (Service::PlayerStatus::Loaded() && DataContainer::RewardClock::LimitToOneInterval(_rewardFrequency))
    Service::Player::Update();
  const TimeSpan left = remaining();
  if (left.TotalSeconds() > 0) {
    _context->Set("RewardTime",
                  twoDigits(left.Hours()) + ":" + twoDigits(left.Minutes()) + ":" + twoDigits(left.Seconds()));
    return;
  }
  _context->Set("RewardTime", "00:00:00");
  if (_imageOpenedChest) _imageOpenedChest->GetObject().SetActive(true);
  if (_imageClosedChest) _imageClosedChest->GetObject().SetActive(false);
  _endTick = true;
}

engine::Routine MenuManager::TickRewardTime() {
  // Each routine keeps its own number. If routine 1 is waiting when CollectReward starts routine
  // 2, the shared counter is 2, so routine 1 ends when it wakes.
  const uint64_t generation = ++_tickGeneration;
  for (;;) {
    // Start also calls refreshRewardContext directly, which may have left the flag set; clearing
    // it makes the result belong to this pass.
    _endTick = false;
    refreshRewardContext();
    const bool end = _endTick;
    _endTick = false;
    // Set before the routine can end, so the last pass leaves the button enabled.
    if (_rewardButton) _rewardButton->interactable = !(remaining().TotalSeconds() > 0);
    if (end) co_return;
    co_await engine::Seconds{1};
    if (generation != _tickGeneration) co_return;  // a newer countdown took over
  }
}

void MenuManager::CollectReward() {
  if (ProfileChangesWait("The reward")) return;
  Utils::Game::PlaySound(_reward);
  DataContainer::Player::Gold(Utils::Math::AddSaturated(DataContainer::Player::Gold(), _rewardValue));
  DataContainer::Player::NextRewardTime(DataContainer::RewardClock::Now().AddHours(_rewardFrequency));
  RefreshPlayerContext();
  if (_imageOpenedChest) _imageOpenedChest->GetObject().SetActive(false);
  if (_imageClosedChest) _imageClosedChest->GetObject().SetActive(true);
  StartRoutine(TickRewardTime());
  engine::Log::Write("Reward collected");
}

void MenuManager::initializeAds() {
  engine::Advertisements::SetGdprConsentDefault(true);
  engine::Advertisements::SetGdprConsent("AdMob", true);
  engine::Advertisements::SetGdprConsent("AppLovin", true);
}
