// Watching a run of the daily board (see DailyWatch.h).
#include "app/DailyWatch.h"

#include <exception>
#include <utility>
#include <vector>

#include "core/Log.h"
#include "core/Object.h"
#include "core/Time.h"
#include "data/Player.h"
#include "data/PlayerRecord.h"
#include "data/PlayerService.h"
#include "game/DailyChallenge.h"
#include "game/DailyEndPanel.h"
#include "game/GameManager.h"
#include "ui/Label.h"

namespace app {

// The profile is composed in the initializer list, before the body puts the run's player's name in
// place of the profile's own.
DailyWatch::DailyWatch(replays::Replay replay, const std::string& name)
    : _player(std::move(replay)), _profile(Service::PlayerRecord::Compose()), _name(name) {
  Service::Player::HoldSaves(true);
  DailyEndPanel::Watching(true);
  DataContainer::Player::Name(name);
}

DailyWatch::~DailyWatch() {
  DailyRun::End();
  DailyEndPanel::Watching(false);
  try {
    // Applied while saves are still held. A throw is caught here because one leaving a destructor
    // would end the program, and so the hold below is released either way.
    Service::PlayerRecord::Apply(_profile);
  } catch (const std::exception& e) {
    engine::Log::Write(std::string("The profile cannot be put back after watching a run: ") + e.what());
  }
  Service::Player::HoldSaves(false);
}

void DailyWatch::BeforeTick(engine::InputFrame& input) {
  if (!_player.Finished()) {
    _player.BeforeTick(input);
    return showCaption();
  }
  input = engine::InputFrame{};  // the end stands on screen: no tap of the watcher's reaches the panels
}

void DailyWatch::AfterTick() {
  if (!_player.Finished()) _player.AfterTick();
  // Asked again after the replay's own step, so the tick that finishes it also stamps the time,
  // once.
  if (_player.Finished() && _endedAt < 0) _endedAt = engine::Time::RealTime();
}

void DailyWatch::showCaption() {
  GameManager* game = _player.Game();
  if (!game || _captioned) return;
  // Set before the lookup, so a screen without the ribbon is searched once, not every tick.
  _captioned = true;
  engine::Object* caption = game->GetWorld()->FindIncludingInactive("Watch Caption");
  engine::Object* text = caption ? caption->FindChild("Caption") : nullptr;
  engine::Label* label = text ? text->GetComponent<engine::Label>() : nullptr;
  if (!label) return;
  label->text("Watching " + _name);
  caption->SetActive(true);
}

// Without the first test, the -1 of a run still playing would count as over from real time 1.5 on
// (1.5 + 1 = 2.5).
bool DailyWatch::Over() const { return _endedAt >= 0 && engine::Time::RealTime() - _endedAt >= kLinger; }

}  // namespace app
