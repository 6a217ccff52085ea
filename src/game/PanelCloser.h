// PanelCloser: an operation for a panel's button that hides the panel (the level-up panel's
// continue button closes it this way, since continuing does not).
#pragma once
#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"
#include "core/Reflection.h"

class PanelCloser : public engine::Component {
 public:
  engine::Ref<engine::Object> Panel;  // none: the component's own object

  void Close();

  static void Reflect(engine::TypeBuilder<PanelCloser>& t);
};
