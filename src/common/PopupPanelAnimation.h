// PopupPanelAnimation: on its first frame, switches the Panel's animation state machine to
// "Popup_In" and hides the Panel 1.25 s of game time later. It runs once per component: showing
// the same panel again later does not close it again (popups made afresh close each time).
#pragma once
#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"
#include "core/Reflection.h"
#include "core/Routine.h"

class PopupPanelAnimation : public engine::Component {
 public:
  engine::Ref<engine::Object> Panel;

  void Start() override;
  // Does nothing.
  void ActivateAndClosePanel();

  static void Reflect(engine::TypeBuilder<PopupPanelAnimation>& t);

 private:
  engine::Routine PlayAndClose();
};
