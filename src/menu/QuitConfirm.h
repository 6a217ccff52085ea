// QuitConfirm: the Back key (Escape, the phone's back button) on the menu asks before the game
// ends. Back opens the question; Back again or "Stay" closes it; "Quit" ends the program.
#pragma once
#include "core/Component.h"
#include "core/Reflection.h"

class QuitConfirm : public engine::Component {
 public:
  engine::Ref<engine::Object> Panel;  // the question, hidden until Back

  QuitConfirm() = default;
  QuitConfirm(const QuitConfirm& other) : engine::Component(other), Panel(other.Panel) {}

  void Update() override;

  void Ask();
  void Stay();
  void Quit();

  static void Reflect(engine::TypeBuilder<QuitConfirm>& t);
};
