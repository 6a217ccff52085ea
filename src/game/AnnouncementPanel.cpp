// The announcement panel that closes itself after it is shown (see AnnouncementPanel.h).
#include "game/AnnouncementPanel.h"

#include <memory>

#include "core/Coroutine.h"
#include "core/Object.h"

void AnnouncementPanel::OnEnable() { StartRoutine(CloseLater()); }

engine::Routine AnnouncementPanel::CloseLater() {
  co_await engine::Seconds{Duration};
  GetObject().SetActive(false);
}

void AnnouncementPanel::Reflect(engine::TypeBuilder<AnnouncementPanel>& t) {
  t.Field("Duration", &AnnouncementPanel::Duration);
}
