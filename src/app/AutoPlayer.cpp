// The autoplay: throws the predictor approves, the level-up and game-over panels, the run summary
// (see AutoPlayer.h).
#include "app/AutoPlayer.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ThrowPredictor.h"
#include "core/Log.h"
#include "core/Object.h"
#include "core/Time.h"
#include "core/Types.h"
#include "core/World.h"
#include "data/Player.h"
#include "game/Chapter.h"
#include "game/ChapterManager.h"
#include "game/EnemyController.h"
#include "game/GameManager.h"
#include "menu/MenuManager.h"
#include "ui/Button.h"
#include "ui/UiTesting.h"

namespace app {
namespace {
// Where the autoplay taps: low on the play field, clear of every panel and label.
constexpr engine::Vec2 kTapAt{540, 320};
// Play that makes no progress for this long is stuck.
constexpr double kStuckSeconds = 120;
// The boot screen and the menu lead to play within this much real time of the start, or never.
constexpr double kMenuSeconds = 60;
// Pressing Play again while the menu still stands (it may wait for the profile to load).
constexpr double kMenuPressSeconds = 1;

bool shown(const engine::Ref<engine::Object>& panel) { return panel && panel->ActiveInHierarchy(); }
}  // namespace

AutoPlayer::AutoPlayer(std::optional<int> levels) : levels_(levels) {
  subscription_ = GameManager::GameStateChanged.Subscribe([this](GameState state) {
    if (state == GameState::GameOver) ++gameOvers_;
    if (state == GameState::GameWon) won_ = true;
  });
}

AutoPlayer::~AutoPlayer() { GameManager::GameStateChanged.Unsubscribe(subscription_); }

bool AutoPlayer::levelsReached() const { return started_ && levels_ && lastLevel_ - firstLevel_ >= *levels_; }

void AutoPlayer::stop(const std::string& why) {
  stuck_ = true;
  engine::Log::Write("autoplay: " + why + "; stopping");
}

void AutoPlayer::reachPlay(engine::World& world) {
  if (started_ || Finished()) return;
  const double now = engine::Time::RealTime();
  if (now > kMenuSeconds) {
    stop("no play screen after " + std::to_string(static_cast<int>(kMenuSeconds)) + " s");
    return;
  }
  const engine::Object* manager = world.Find("Menu Manager");
  const auto* menu = manager ? manager->GetComponent<MenuManager>() : nullptr;
  if (!menu || !menu->Started()) return;  // the boot screen, or the menu before its first frame
  if (const engine::Object* registration = world.Find("Panel Registration");
      registration && registration->ActiveInHierarchy()) {
    stop("the menu waits for a player to register (register one, or start with --screen Game)");
    return;
  }
  const engine::Object* play = world.Find("Button Play");
  const auto* button = play ? play->GetComponent<engine::Button>() : nullptr;
  if (button && button->IsPressable() && (!menuPressedAt_ || now - *menuPressedAt_ >= kMenuPressSeconds)) {
    engine::ui::PressButton(world, "Button Play");
    menuPressedAt_ = now;
  }
}

void AutoPlayer::BeforeFrame(engine::World& world) {
  GameManager* game = GameManager::Instance.Get();
  if (!game) reachPlay(world);
  if (!game || !game->PlayBegun() || Finished()) return;
  if (!started_) {
    started_ = true;
    firstLevel_ = lastLevel_ = DataContainer::Player::Level();
    firstGold_ = DataContainer::Player::Gold();
    lastProgress_ = engine::Time::GameTime();
  }
  // Buttons are tapped through the input, as a player taps them, so that the play's replay holds
  // the taps.
  if (shown(game->PanelLevelUp) && game->State() == GameState::EnemyDead) {
    world.SetInput(engine::ui::TapOnButton(world, "Level Continue Button"));
    return;
  }
  if (game->State() == GameState::GameOver) {
    if (shown(game->PanelGameOver)) world.SetInput(engine::ui::TapOnButton(world, "Restart Button"));
    return;
  }
  if (game->State() != GameState::Play) return;
  if (ThrowPredictor::Judge(*game, engine::Time::TickSeconds).hit) {
    engine::InputFrame tap;
    tap.pointerDown = true;
    tap.pointerHeld = true;
    tap.pointerPosition = kTapAt;
    world.SetInput(tap);
    ++throws_;
  }
}

void AutoPlayer::AfterFrame(engine::World& world) {
  if (!started_) return;
  const int32_t level = DataContainer::Player::Level();
  if (level != lastLevel_) lastProgress_ = engine::Time::GameTime();
  lastLevel_ = level;
  coins_ = (DataContainer::Player::Gold() - firstGold_) / 2;
  const ChapterManager* chapters = ChapterManager::Instance.Get();
  const Chapter* chapter = chapters ? chapters->CurrentChapter() : nullptr;
  EnemyController* enemy = chapter ? chapter->CurrentEnemy() : nullptr;
  if (enemy && enemy == enemy_.Get()) {
    if (enemy->Health < enemyHealth_) {
      ++hits_;
      lastProgress_ = engine::Time::GameTime();
    }
  }
  enemy_ = enemy;
  enemyHealth_ = enemy ? enemy->Health : 0;
  if (!won_ && !stuck_ && engine::Time::GameTime() - lastProgress_ > kStuckSeconds)
    stop("no progress for " + std::to_string(static_cast<int>(kStuckSeconds)) + " s at level " + std::to_string(level));
}

std::string AutoPlayer::Summary() const {
  return "autoplay: level " + std::to_string(firstLevel_) + " -> " + std::to_string(lastLevel_) + ", throws " +
         std::to_string(throws_) + ", hits " + std::to_string(hits_) + ", coins " + std::to_string(coins_) +
         ", game overs " + std::to_string(gameOvers_) + ", won " + (won_ ? "yes" : "no");
}

}  // namespace app
