// The offline saves of the profile. A save writes the whole profile to the store at once; one that
// fails (another program holds the store, the disk is full) is kept and written again on later
// frames, with a growing pause between tries, until it lands. Since every try writes the whole
// current profile, later saves join the one kept. While a save is kept the menu's notice bar says
// so; once it lands the bar goes back to what it showed before. A store whose data folder was
// deleted is made again by the store itself, and the kept save fills it. The settings'
// switches are kept the same way, and land with the profile.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>

namespace Service {

class PlayerStoreSaver {
 public:
  // The first pause before a failed save is tried again, and the longest.
  static constexpr std::chrono::milliseconds FirstRetry{250};
  static constexpr std::chrono::milliseconds LongestRetry{4000};

  // Writes the profile to the store now (a read-only store, which the boot has reported, takes
  // nothing); on failure keeps it to be written again. Never throws for a failing store.
  static void Save();
  // Writes a setting (MusicOn, SoundOn, VibrationOn, ReducedMotion, LargeText) now, or keeps it
  // as Save does.
  static void SaveSetting(const std::string& key, int32_t value);
  // Tries a kept save again once its pause has run out. The world's SaveRetries step calls it.
  static void Tick();
  // On quit: tries a kept save again until it lands or `limit` has passed; true when nothing is
  // kept.
  static bool Flush(std::chrono::milliseconds limit);
  static bool HasPending();
  // Why the kept save has not landed yet, for the notice bar (empty when nothing is kept).
  static const std::string& Reason();
};

}  // namespace Service
