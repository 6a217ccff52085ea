// PauseMenu: pausing the play screen. The header's pause button, the Back key (Escape, the
// phone's back button) and the window losing the focus or being hidden open the pause panel and
// stop the world's game clock: the shield, the weapon, the routines and the physics stand still
// and the music plays lower. Resume (or Back again) goes on where play stood; Restart builds the
// level again; Menu leaves for the menu. Pausing is not a game state: the game controller's state
// and notifications are untouched. The panel also holds the settings switches (Settings.h). The
// component sits on an object that runs while paused.
// While the game-over, level-up or win panel is up, play already stands still for the player's
// choice: pausing is not offered there (the pause button is not pressable, Back and focus loss do
// nothing), so the pause panel never stacks over those panels or an advert shown from them.
#pragma once
#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"
#include "core/Reflection.h"

namespace engine {
class Button;
}

class PauseMenu : public engine::Component {
 public:
  engine::Ref<engine::Object> Panel;          // the pause panel, hidden while playing
  engine::Ref<engine::Object> RestartButton;  // not pressable while a level-up is under way
  engine::Ref<engine::Object> PauseButton;    // the header's button, pressable while pausing is offered

  void Update() override;
  void OnDisable() override;  // leaving the screen never leaves the clock stopped

  bool IsPaused() const;
  bool CanPause() const;
  void Pause();
  void Resume();
  void Restart();
  void Menu();
  // The music setting changed on the panel: the chapter's music follows it at once.
  void ApplyMusic();

  static void Reflect(engine::TypeBuilder<PauseMenu>& t);

 private:
  void setPaused(bool paused);
  engine::Button* pauseButtonComponent();

  engine::Ref<engine::Button> _pauseButton;  // PauseButton's Button, found once
};
