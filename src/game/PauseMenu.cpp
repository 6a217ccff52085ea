// The pause panel and the paused game clock (see PauseMenu.h).
#include "game/PauseMenu.h"

#include <initializer_list>
#include <vector>

#include "core/World.h"
#include "game/Chapter.h"
#include "game/ChapterManager.h"
#include "game/GameManager.h"
#include "game/GameState.h"
#include "input/Input.h"
#include "ui/Button.h"

// Stops and restarts the game clock from the Back key, a loss of focus or the panel's buttons. The
// world's paused flag is the one record of the pause: IsPaused reads it, and setPaused writes it
// together with the panel and the music level. Pause refuses while CanPause is false, and Update
// mirrors that answer on the pause button every frame.
void PauseMenu::Update() {
  if (engine::Input::GetKeyDown(engine::Key::Back)) {
    IsPaused() ? Resume() : Pause();
  } else if (engine::Input::FocusLost() && !IsPaused()) {
    // Losing focus only pauses; when it returns, the game stays paused until the player resumes.
    Pause();
  }
  if (engine::Button* button = pauseButtonComponent()) button->interactable = CanPause();
}

// The button component of PauseButton, looked up again only when the object or its button changed
// (components are only ever added after the others, so the first button found stays the first).
engine::Button* PauseMenu::pauseButtonComponent() {
  engine::Object* object = PauseButton.Get();
  if (!object) return nullptr;
  engine::Button* button = _pauseButton.Get();
  // The owner is compared too, since PauseButton can be pointed at another object while the old
  // button still lives.
  if (!button || button->ObjectPtr() != object) {
    button = object->GetComponent<engine::Button>();
    _pauseButton.Reset(button);
  }
  return button;
}

bool PauseMenu::CanPause() const {
  const GameManager* gm = GameManager::Instance.Get();
  if (!gm) return true;
  // ActiveInHierarchy also counts the parents, so a panel switched on under a hidden parent does
  // not block pausing.
  for (const engine::Ref<engine::Object>* panel : {&gm->PanelGameOver, &gm->PanelLevelUp, &gm->PanelWin})
    if (const engine::Object* shown = panel->Get(); shown && shown->ActiveInHierarchy()) return false;
  return true;
}

void PauseMenu::OnDisable() {
  // The paused flag belongs to the world and not to this component, so it is cleared here;
  // otherwise the clock would stay stopped with no menu to resume it.
  if (IsPaused()) setPaused(false);
}

bool PauseMenu::IsPaused() const { return GetWorld() && GetWorld()->Paused(); }

void PauseMenu::Pause() {
  if (IsPaused() || !CanPause()) return;
  setPaused(true);
  // Restarting while the next level is being announced would build that level twice.
  const GameManager* gm = GameManager::Instance.Get();
  // Set again at each pause, so a button disabled during EnemyDead works at the next pause in
  // another state.
  if (auto* button = RestartButton ? RestartButton->GetComponent<engine::Button>() : nullptr)
    button->interactable = !gm || gm->State() != GameState::EnemyDead;
}

void PauseMenu::Resume() {
  if (IsPaused()) setPaused(false);
}

void PauseMenu::Restart() {
  // The pause is lifted before the rebuild, and also when there is no manager and so nothing to
  // restart.
  setPaused(false);
  GameManager* gm = GameManager::Instance.Get();
  if (!gm) return;
  if (gm->PanelGameOver) gm->PanelGameOver->SetActive(false);
  gm->RestartLevel();
}

void PauseMenu::Menu() {
  setPaused(false);
  if (GameManager* gm = GameManager::Instance.Get())
    gm->ReturnToMenu();
  else
    GetWorld()->LoadScreen("Menu");
}

void PauseMenu::ApplyMusic() {
  if (ChapterManager* chapters = ChapterManager::Instance.Get())
    if (Chapter* chapter = chapters->CurrentChapter()) chapter->ApplyMusicSetting();
}

void PauseMenu::setPaused(bool paused) {
  GetWorld()->SetPaused(paused);
  if (Panel) Panel->SetActive(paused);
  // The same call lowers the music on a pause and, with false, ends the lowering; without a
  // current chapter there is none to change.
  if (ChapterManager* chapters = ChapterManager::Instance.Get())
    if (Chapter* chapter = chapters->CurrentChapter()) chapter->LowerMusic(paused);
}

void PauseMenu::Reflect(engine::TypeBuilder<PauseMenu>& t) {
  t.Field("Panel", &PauseMenu::Panel)
      .Field("RestartButton", &PauseMenu::RestartButton)
      .Field("PauseButton", &PauseMenu::PauseButton)
      .Operation("Pause", &PauseMenu::Pause)
      .Operation("Resume", &PauseMenu::Resume)
      .Operation("Restart", &PauseMenu::Restart)
      .Operation("Menu", &PauseMenu::Menu)
      .Operation("ApplyMusic", &PauseMenu::ApplyMusic);
}
