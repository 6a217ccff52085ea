// The game-over panel's controls (see MenuGameOver.h).
#include "game/MenuGameOver.h"

#include <memory>

#include "core/Log.h"
#include "core/Signal.h"
#include "core/World.h"
#include "game/GameManager.h"
#include "services/Advertisements.h"

// Carries the player's choice on the game-over panel to the GameManager. Restart and BackToMenu
// act at once, while Continue only starts an advertisement, and the level goes on when the
// completed event arrives. The component listens for the advertisement events from OnEnable to
// OnDisable, so the two must stay paired. The paths that leave the panel hide it before they call
// the manager.
void MenuGameOver::OnEnable() {
  // A second subscription would run ContinueLevel twice for one advertisement and overwrite the
  // ids needed to unsubscribe the first.
  if (_subscribed) return;
  // The handlers hold a Ref and not a bare pointer, so an event that arrives after the component
  // is destroyed finds none and does nothing.
  engine::Ref<MenuGameOver> self(this);
  _completedSubscription = engine::Advertisements::OnRewardedAdCompleted.Subscribe(
      [self](const std::string& network, const std::string& location) {
        if (MenuGameOver* m = self.Get()) m->rewardedAdCompletedHandler(network, location);
      });
  _skippedSubscription = engine::Advertisements::OnRewardedAdSkipped.Subscribe(
      [self](const std::string& network, const std::string& location) {
        if (MenuGameOver* m = self.Get()) m->rewardedAdSkippedHandler(network, location);
      });
  _subscribed = true;
}

void MenuGameOver::OnDisable() {
  if (!_subscribed) return;
  engine::Advertisements::OnRewardedAdCompleted.Unsubscribe(_completedSubscription);
  engine::Advertisements::OnRewardedAdSkipped.Unsubscribe(_skippedSubscription);
  _subscribed = false;
}

void MenuGameOver::Continue() {
  engine::Log::Write("Watch Video");
  // With no advertisement ready the press does nothing more and the panel stays, so the other
  // choices remain open.
  if (engine::Advertisements::IsRewardedVideoAvailable()) engine::Advertisements::ShowRewardedVideo();
}

void MenuGameOver::rewardedAdCompletedHandler(const std::string&, const std::string&) {
  engine::Log::Write("Rewarded ad has completed. The user should be rewarded now.");
  if (GameOverPanel) GameOverPanel->SetActive(false);
  if (GameManager* gm = GameManager::Instance.Get()) gm->ContinueLevel();
}

void MenuGameOver::rewardedAdSkippedHandler(const std::string&, const std::string&) {
  // Nothing else changes after a skip: the panel stays up and the player can choose again.
  engine::Log::Write("Rewarded ad was skipped. The user should NOT be rewarded.");
}

void MenuGameOver::Restart() {
  engine::Log::Write("Restart");
  if (GameOverPanel) GameOverPanel->SetActive(false);
  if (GameManager* gm = GameManager::Instance.Get()) gm->RestartLevel();
}

void MenuGameOver::BackToMenu() {
  engine::Log::Write("Back To Menu");
  if (GameOverPanel) GameOverPanel->SetActive(false);
  // The manager loads the menu itself and clears the level and the weapon; the direct load below
  // serves a screen that has no manager.
  if (GameManager* gm = GameManager::Instance.Get())
    gm->ReturnToMenu();
  else
    GetWorld()->LoadScreen("Menu");
}

void MenuGameOver::HowItEnded() {
  engine::Log::Write("How It Ended");
  HowItEndedAsked();
}

void MenuGameOver::Reflect(engine::TypeBuilder<MenuGameOver>& t) {
  t.Field("GameOverPanel", &MenuGameOver::GameOverPanel)
      .Operation("Continue", &MenuGameOver::Continue)
      .Operation("Restart", &MenuGameOver::Restart)
      .Operation("BackToMenu", &MenuGameOver::BackToMenu)
      .Operation("HowItEnded", &MenuGameOver::HowItEnded);
}
