// The menu's notice bar about the profile (see ProfileNoticeBar.h).
#include "menu/ProfileNoticeBar.h"

#include <string>

#include "core/Types.h"
#include "core/World.h"
#include "data/PlayerLoader.h"
#include "data/PlayerStatus.h"

void ProfileNoticeBar::Start() {
  _waitingForLoad = Service::PlayerLoader::Busy();  // a menu reached while the boot's load still runs
  show();
}

void ProfileNoticeBar::Update() {
  if (_waitingForLoad && !Service::PlayerLoader::Busy()) {
    _waitingForLoad = false;
    if (Service::PlayerStatus::Loaded()) return GetWorld()->LoadScreen("Menu");
  }
  show();
}

void ProfileNoticeBar::Retry() {
  if (_waitingForLoad || Service::PlayerStatus::Loaded()) return;
  _waitingForLoad = true;
  Service::PlayerLoader::Start();
  show();
}

void ProfileNoticeBar::show() {
  const Service::ProfileNotice notice = Service::PlayerStatus::Notice();
  if (engine::Object* bar = Bar.Get()) bar->SetActive(_waitingForLoad || notice != Service::ProfileNotice::None);
  if (engine::Label* message = Message.Get()) {
    const std::string text =
        _waitingForLoad ? "Loading your saved game\xE2\x80\xA6" : Service::PlayerStatus::NoticeText(notice);
    if (message->text() != text) message->text(text);
  }
  const bool offerRetry = !_waitingForLoad && !Service::PlayerStatus::Loaded();
  if (engine::Object* retry = RetryButton.Get()) retry->SetActive(offerRetry);
  if (engine::Button* play = PlayButton.Get()) play->interactable = Service::PlayerStatus::Loaded();
  // The message spans the bar, leaving room for the button when it is shown.
  if (engine::Object* message = Message ? &Message->GetObject() : nullptr; message && message->Rect()) {
    message->Rect()->sizeDelta.x = offerRetry ? -320 : -60;
    message->localPosition.x = offerRetry ? -130 : 0;
  }
}
