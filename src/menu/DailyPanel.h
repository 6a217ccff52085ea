// DailyPanel: the menu's panel of the daily challenge. It shows the day's challenge (its weapon,
// its levels), the time left until the next one (the next UTC day), the player's best and rank
// of the day, and the board: its top entries, or the first of them and the player among their
// neighbours. Play starts an attempt; a row's Watch fetches that run and asks the app to play it
// on the play screen (WatchAsked). Without the online mode there is no board: the panel says so,
// and the challenge can still be played.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"
#include "core/Reflection.h"
#include "core/Signal.h"
#include "data/DailyBoard.h"
#include "ui/Label.h"

class DailyPanel : public engine::Component {
 public:
  engine::Ref<engine::Label> Challenge;   // the day
  engine::Ref<engine::Label> Weapon;      // its weapon and levels
  engine::Ref<engine::Label> Countdown;   // the time left until the next challenge
  engine::Ref<engine::Label> Best;        // the player's best and rank of the day
  engine::Ref<engine::Label> Message;     // the board's state: loading, why it is not there
  engine::Ref<engine::Object> Board;      // its children carry the rows (DailyBoardRow)
  engine::Ref<engine::Object> BoardCard;  // the board's card, hidden where there is no board

  static constexpr const char* kOfflineText = "The board needs the online mode. The challenge can still be played.";

  // Raised with a run's player name and its replay (JSON text); the app plays it.
  static inline engine::Signal<const std::string&, const std::string&> WatchAsked;

  // "Next challenge in 05:12:33", for the seconds left in the day.
  static std::string CountdownText(int64_t secondsLeft);
  // The best line of the player's entry among `total` (none: no run on the board today).
  static std::string BestText(const std::optional<Service::DailyEntry>& player, int64_t total);

  // Starts an attempt at today's challenge on the play screen.
  void Play();
  // Fetches the run of `entry` and asks for it to be watched.
  void WatchRun(const Service::DailyEntry& entry);
  // Asks the service for the board again.
  void Refresh();

  void OnEnable() override;
  void Update() override;

  static void Reflect(engine::TypeBuilder<DailyPanel>& t);

 private:
  void showChallenge();
  void showBoard();
  void say(engine::Ref<engine::Label>& label, const std::string& text);

  std::string _day;  // the day shown
  std::optional<Service::DailyBoard> _top, _around;
  std::string _refusal;      // why the board could not be had
  uint64_t _generation = 0;  // answers to an older Refresh are dropped
  int64_t _shownSeconds = -1;
};
