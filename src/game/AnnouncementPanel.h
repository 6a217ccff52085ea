// AnnouncementPanel: an announcement that closes itself every time it is shown. Each time its
// object becomes active (its animation state machine then plays its opening from the start), it
// hides the object again Duration seconds of game time later. The boss announcement uses it, as it
// is shown again on every boss level of one play screen.
#pragma once
#include "core/Component.h"
#include "core/Reflection.h"
#include "core/Routine.h"

class AnnouncementPanel : public engine::Component {
 public:
  float Duration = 1.25f;

  void OnEnable() override;

  static void Reflect(engine::TypeBuilder<AnnouncementPanel>& t);

 private:
  engine::Routine CloseLater();
};
