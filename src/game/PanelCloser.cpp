// A button operation that hides its panel (see PanelCloser.h).
#include "game/PanelCloser.h"

#include <memory>

void PanelCloser::Close() {
  engine::Object* panel = Panel ? Panel.Get() : ObjectPtr();
  if (panel) panel->SetActive(false);
}

void PanelCloser::Reflect(engine::TypeBuilder<PanelCloser>& t) {
  t.Field("Panel", &PanelCloser::Panel).Operation("Close", &PanelCloser::Close);
}
