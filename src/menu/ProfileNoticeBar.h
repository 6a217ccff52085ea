// The menu's calm notice about the profile (on the object "Notice"): a bar below the header that
// says, without blocking play, that the game is playing offline, that a saved game could not be
// read and a copy was kept, that progress cannot be saved, or that the saved game could not be
// loaded yet, with a Retry that loads it again and reopens the menu once it is in (until then the
// play button is dimmed). A menu reached while a load still runs says so and reopens the same way.
#pragma once
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"
#include "core/Reflection.h"
#include "ui/Button.h"
#include "ui/Label.h"

class ProfileNoticeBar : public engine::Component {
 public:
  engine::Ref<engine::Object> Bar;          // shown while there is something to say
  engine::Ref<engine::Label> Message;       // the notice's text
  engine::Ref<engine::Object> RetryButton;  // shown while the profile could not be loaded
  engine::Ref<engine::Button> PlayButton;   // dimmed while play waits for a profile

  void Start() override;
  void Update() override;
  // Loads the profile again; the menu is reopened with it once it is in.
  void Retry();

  static void Reflect(engine::TypeBuilder<ProfileNoticeBar>& t) {
    t.Field("Bar", &ProfileNoticeBar::Bar)
        .Field("Message", &ProfileNoticeBar::Message)
        .Field("RetryButton", &ProfileNoticeBar::RetryButton)
        .Field("PlayButton", &ProfileNoticeBar::PlayButton)
        .Operation("Retry", &ProfileNoticeBar::Retry);
  }

 private:
  void show();
  bool _waitingForLoad = false;  // a load runs (Retry's, or the boot's): the menu is reopened once it is in
};
