// Starting a panel's pop-up animation on its first frame (see PopupPanelAnimation.h).
#include "common/PopupPanelAnimation.h"

#include <vector>

#include "anim/Animator.h"
#include "core/Coroutine.h"

// Start launches one routine that plays the animation, waits a fixed time and hides the panel,
// whether or not an animator was found.
void PopupPanelAnimation::Start() { StartRoutine(PlayAndClose()); }

void PopupPanelAnimation::ActivateAndClosePanel() {}

engine::Routine PopupPanelAnimation::PlayAndClose() {
  if (Panel)
    if (auto* animator = Panel->GetComponent<engine::Animator>()) animator->Play("Popup_In");
  co_await engine::Seconds{1.25};
  // Panel is tested again because it may have gone or been reassigned during the wait.
  if (Panel) Panel->SetActive(false);
}

void PopupPanelAnimation::Reflect(engine::TypeBuilder<PopupPanelAnimation>& t) {
  t.Field("Panel", &PopupPanelAnimation::Panel)
      .Operation("ActivateAndClosePanel", &PopupPanelAnimation::ActivateAndClosePanel);
}
