// MenuGameOver: the controls of the game-over panel. The player continues the same level after
// watching a rewarded advertisement, restarts the level, or goes back to the menu.
#pragma once
#include <stdint.h>
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"
#include "core/Reflection.h"
#include "core/Signal.h"

class MenuGameOver : public engine::Component {
 public:
  engine::Ref<engine::Object> GameOverPanel;  // hidden once the player has chosen

  void OnEnable() override;
  void OnDisable() override;

  // "Continue": shows a rewarded advertisement when one is ready.
  void Continue();
  // "Restart": the level is built again and played from the start.
  void Restart();
  // "Back To Menu": the menu screen, without the level and the weapon.
  void BackToMenu();
  // "How It Ended": asks the run to show the last seconds before the game over again, slowed.
  void HowItEnded();
  // Raised by HowItEnded; the run, which keeps the replays, answers it.
  static inline engine::Signal<> HowItEndedAsked;

  void rewardedAdCompletedHandler(const std::string& network, const std::string& location);
  void rewardedAdSkippedHandler(const std::string& network, const std::string& location);

  static void Reflect(engine::TypeBuilder<MenuGameOver>& t);

 private:
  bool _subscribed = false;
  uint64_t _completedSubscription = 0;
  uint64_t _skippedSubscription = 0;
};
