// How the player profile stands after the boot's load: whether it may be saved and played, and
// which calm notice the menu shows about it. Process-wide, like the profile.
#pragma once
#include <string>

namespace Service {

enum class ProfileNotice {
  None,
  Offline,          // online: the service did not answer; the last profile kept here is played
  StoreUnreadable,  // a stored value could not be read; a copy of the stored values was kept
  NotLoaded,        // no profile could be loaded from anywhere: play waits, the menu offers Retry
  ReadOnly,         // the data folder is read-only: the game plays, nothing can be saved
  NotSaved,         // the last save could not be written yet; it is kept and tried again
};

class PlayerStatus {
 public:
  static ProfileNotice Notice();
  static void Notice(ProfileNotice notice);
  // The text the menu shows for a notice (empty for None).
  static std::string NoticeText(ProfileNotice notice);

  // True once the profile has finished loading (and in a process that starts no load). False
  // from the start of a load until it has finished, and while a registered player's profile
  // could not be loaded: saves are held so that the start-up profile never goes over the
  // stored or the service's record, and play and the panels that change the profile wait.
  static bool Loaded();
  static void Loaded(bool loaded);

  // The registration panel is for a player whose store holds no identifier (the profile's is
  // the all-zero one) and whose profile is not merely missing because it could not be loaded.
  static bool NeedsRegistration();
};

}  // namespace Service
