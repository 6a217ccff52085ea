// The menu's quit question (see QuitConfirm.h).
#include "menu/QuitConfirm.h"

#include "core/World.h"
#include "input/Input.h"

// Turns the Back key into a toggle of the question panel. The panel's own active state is the only
// record of whether the question is open, so closing it by button or by key leaves nothing else to
// reset.
void QuitConfirm::Update() {
  if (!engine::Input::GetKeyDown(engine::Key::Back)) return;
  if (Panel && Panel->ActiveSelf()) Stay();
  else Ask();
}

void QuitConfirm::Ask() {
  if (Panel) Panel->SetActive(true);
}

void QuitConfirm::Stay() {
  if (Panel) Panel->SetActive(false);
}

void QuitConfirm::Quit() { GetWorld()->Quit(); }

void QuitConfirm::Reflect(engine::TypeBuilder<QuitConfirm>& t) {
  t.Field("Panel", &QuitConfirm::Panel)
      .Operation("Ask", &QuitConfirm::Ask)
      .Operation("Stay", &QuitConfirm::Stay)
      .Operation("Quit", &QuitConfirm::Quit);
}
