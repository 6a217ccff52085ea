// The profile's standing and the notice texts (see PlayerStatus.h).
#include "data/PlayerStatus.h"

#include "core/ProcessState.h"
#include "data/Player.h"
#include "data/PlayerStoreSaver.h"
#include "record/Guid.h"

namespace Service {
namespace {
// Keeps one process-wide pair, the notice to show and whether the profile has loaded, behind
// static getters and setters. The two are set independently: changing the notice never changes
// whether saving is allowed. NoticeText turns a notice into words, and NeedsRegistration combines
// the loaded flag with the profile's identifier.
struct Status {
  ProfileNotice notice = ProfileNotice::None;
  bool loaded = true;
};
Status& status() {
  static Status s;
  return s;
}
// The callback assigns a fresh Status, which brings back both the None notice and the loaded
// flag's initial true.
const bool registered = engine::ProcessState::Register([] { status() = Status(); });
}  // namespace

ProfileNotice PlayerStatus::Notice() {
  (void)registered;
  return status().notice;
}
void PlayerStatus::Notice(ProfileNotice notice) { status().notice = notice; }

std::string PlayerStatus::NoticeText(ProfileNotice notice) {
  switch (notice) {
    case ProfileNotice::None: return "";
    case ProfileNotice::Offline:
      return "Playing offline \xE2\x80\x94 your progress will be saved when the service is back";
    case ProfileNotice::StoreUnreadable: return "Your saved game could not be read; a copy was kept";
    case ProfileNotice::NotLoaded: return "Your saved game could not be loaded just now";
    case ProfileNotice::ReadOnly: return "Progress cannot be saved: the game's data folder is read-only";
    case ProfileNotice::NotSaved:
      // The reason is fetched at each call, so a text built earlier does not follow a later change
      // of it.
      return "Not saved yet: " + PlayerStoreSaver::Reason() + " \xE2\x80\x94 the game keeps trying";
  }
  return "";
}

bool PlayerStatus::Loaded() { return status().loaded; }
void PlayerStatus::Loaded(bool loaded) { status().loaded = loaded; }

bool PlayerStatus::NeedsRegistration() { return DataContainer::Player::Guid().IsEmpty() && Loaded(); }

}  // namespace Service
