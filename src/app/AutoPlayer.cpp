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
#include "game/DailyChallenge.h"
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

AutoPlayer::AutoPlayer(std::optional<int> levels) : _levels(levels) {
  _subscription = GameManager::GameStateChanged.Subscribe([this](GameState state) {
    if (state == GameState::GameOver) ++_gameOvers;
    if (state == GameState::GameOver && DailyRun::Current()) _dailyOver = true;  // one life: no Restart
    if (state == GameState::GameWon) _won = true;
  });
}

AutoPlayer::~AutoPlayer() { GameManager::GameStateChanged.Unsubscribe(_subscription); }

bool AutoPlayer::levelsReached() const { return _started && _levels && _lastLevel - _firstLevel >= *_levels; }

void AutoPlayer::stop(const std::string& why) {
  _stuck = true;
  engine::Log::Write("autoplay: " + why + "; stopping");
}

void AutoPlayer::reachPlay(engine::World& world) {
  if (_started || Finished()) return;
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
  if (button && button->IsPressable() && (!_menuPressedAt || now - *_menuPressedAt >= kMenuPressSeconds)) {
    engine::ui::PressButton(world, "Button Play");
    _menuPressedAt = now;
  }
}

void AutoPlayer::BeforeFrame(engine::World& world) {
  GameManager* game = GameManager::Instance.Get();
  if (!game) reachPlay(world);
  if (!game || !game->PlayBegun() || Finished()) return;
  if (!_started) {
    _started = true;
    _firstLevel = _lastLevel = DataContainer::Player::Level();
    _firstGold = DataContainer::Player::Gold();
    _lastProgress = engine::Time::GameTime();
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
    ++_throws;
  }
}

void AutoPlayer::AfterFrame(engine::World& world) {
  if (!_started) return;
  const int32_t level = DataContainer::Player::Level();
  if (level != _lastLevel) _lastProgress = engine::Time::GameTime();
  _lastLevel = level;
  _coins = (DataContainer::Player::Gold() - _firstGold) / 2;
  const ChapterManager* chapters = ChapterManager::Instance.Get();
  const Chapter* chapter = chapters ? chapters->CurrentChapter() : nullptr;
  EnemyController* enemy = chapter ? chapter->CurrentEnemy() : nullptr;
  if (enemy && enemy == _enemy.Get()) {
    if (enemy->Health < _enemyHealth) {
      ++_hits;
      _lastProgress = engine::Time::GameTime();
    }
  }
  _enemy = enemy;
  _enemyHealth = enemy ? enemy->Health : 0;
  if (!_won && !_stuck && engine::Time::GameTime() - _lastProgress > kStuckSeconds)
    stop("no progress for " + std::to_string(static_cast<int>(kStuckSeconds)) + " s at level " + std::to_string(level));
}

std::string AutoPlayer::Summary() const {
  return "autoplay: level " + std::to_string(_firstLevel) + " -> " + std::to_string(_lastLevel) + ", throws " +
         std::to_string(_throws) + ", hits " + std::to_string(_hits) + ", coins " + std::to_string(_coins) +
         ", game overs " + std::to_string(_gameOvers) + ", won " + (_won ? "yes" : "no");
}

}  // namespace app
