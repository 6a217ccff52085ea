// The daily challenge's panel of the menu (see DailyPanel.h).
#include "menu/DailyPanel.h"

#include <fmt/format.h>
#include <stddef.h>
#include <chrono>
#include <memory>
#include <vector>

#include "core/Log.h"
#include "core/World.h"
#include "data/ConnectionType.h"
#include "data/DailyService.h"
#include "data/Player.h"
#include "data/PlayerStatus.h"
#include "data/Variable.h"
#include "game/DailyChallenge.h"
#include "game/GameUtils.h"
#include "menu/DailyBoardRow.h"
#include "record/DayText.h"
#include "record/Guid.h"

namespace {
// Shows the day's challenge, a countdown and the online board, and starts the challenge or fetches
// a run to watch. OnEnable sets _day, which the challenge, the board requests and the run request
// all use, and Update calls it again when the date changes. Refresh sends one or two board
// requests; their answers land in _top, _around or _refusal, and showBoard redraws from these.
constexpr int64_t kDaySeconds = int64_t{24} * 60 * 60;

// Counts to the next midnight UTC, as system_clock counts from the Unix epoch. At 90000 s, 90000 %
// 86400 = 3600, which leaves 82800. The result runs from 86400 at midnight down to 1.
int64_t secondsLeftToday() {
  const int64_t now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  return kDaySeconds - now % kDaySeconds;
}

bool online() { return Common::Variable::ConnectionType == ConnectionType::Online; }
}  // namespace

// 3725 gives 01:02:05: 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5.
std::string DailyPanel::CountdownText(int64_t secondsLeft) {
  return fmt::format("Next challenge in {:02}:{:02}:{:02}", secondsLeft / 3600, secondsLeft / 60 % 60,
                     secondsLeft % 60);
}

std::string DailyPanel::BestText(const std::optional<Service::DailyEntry>& player, int64_t total) {
  if (!player) return "No run of yours on today's board yet.";
  return fmt::format("Your best: rank {} of {} \xC2\xB7 {} cleared, {}", player->Rank, total, player->Cleared,
                     Service::PlayTime(player->Ticks));
}

void DailyPanel::say(engine::Ref<engine::Label>& label, const std::string& text) {
  if (label && label->text() != text) label->text(text);
}

void DailyPanel::OnEnable() {
  _day = record::DayText::Format(record::DayText::Today());
  showChallenge();
  Refresh();
}

void DailyPanel::Update() {
  const int64_t left = secondsLeftToday();
  if (left != _shownSeconds) {
    _shownSeconds = left;
    say(Countdown, CountdownText(left));
  }
  // The Refresh inside OnEnable also makes answers still due for the old day stale.
  if (record::DayText::Format(record::DayText::Today()) != _day) OnEnable();  // a new day, a new challenge
}

void DailyPanel::showChallenge() {
  say(Challenge, "Challenge of " + _day);
  const std::optional<DailyChallenge> challenge = DailyChallenge::ForDayInGame(_day);
  if (!challenge) return;
  say(Weapon, Utils::Game::GetWeaponNameFromWeaponCode(challenge->weapon) + " \xC2\xB7 " +
                  std::to_string(challenge->levels.size()) + " levels \xC2\xB7 one life");
}

void DailyPanel::Refresh() {
  // Answers carry the number of their Refresh. If a second Refresh starts while the first still
  // waits, the late answer holds 1 against 2 and is dropped.
  const uint64_t generation = ++_generation;
  _top.reset();
  _around.reset();
  _refusal.clear();
  say(Best, online() ? "" : kOfflineText);
  if (BoardCard) BoardCard->SetActive(online());
  if (!online()) return showBoard();
  engine::Ref<DailyPanel> self(this);
  // Builds the callback for either request: into selects the member to fill, and self reads as
  // none if the panel has gone by then.
  auto answered = [self, generation](std::optional<Service::DailyBoard> DailyPanel::*into) {
    return [self, generation, into](const std::optional<Service::DailyBoard>& board, const std::string& refusal) {
      DailyPanel* panel = self.Get();
      if (!panel || panel->_generation != generation) return;
      // A refusal of either request replaces the whole board with its message until the next
      // Refresh clears it.
      if (!board) panel->_refusal = refusal;
      panel->*into = board;
      panel->showBoard();
    };
  };
  Service::DailyService::FetchBoard(_day, std::nullopt, answered(&DailyPanel::_top));
  const Guid& guid = DataContainer::Player::Guid();
  // Without a Guid only the top is asked for; _around stays empty, so no row is marked.
  if (!guid.IsEmpty()) Service::DailyService::FetchBoard(_day, guid, answered(&DailyPanel::_around));
}

// Works from whatever has arrived, so the two answers may come in either order. Rows are hidden
// first, so each early return leaves only a message.
void DailyPanel::showBoard() {
  std::vector<DailyBoardRow*> rows =
      Board ? Board->GetComponentsInDirectChildren<DailyBoardRow>() : std::vector<DailyBoardRow*>{};
  for (DailyBoardRow* row : rows) row->Hide();
  if (!online()) return say(Message, "");
  if (!_refusal.empty()) return say(Message, "The board cannot be loaded: " + _refusal + ".");
  if (!_top) return say(Message, "Loading the board\xE2\x80\xA6");
  const std::optional<Service::DailyEntry> mine = _around ? _around->Player : std::nullopt;
  if (_around) say(Best, BestText(mine, _around->Total));
  if (_top->Entries.empty()) return say(Message, "No one is on today's board yet: be the first.");
  const std::string players = fmt::format("{} {}", _top->Total, _top->Total == 1 ? "player" : "players");
  if (_around) engine::Log::Write("The daily board of " + _day + ": " + players);
  say(Message, players + " on today's board");
  // The loop uses shown's index on rows, so shown must not be longer than rows; hence the row
  // count is passed as the limit.
  const auto shown = Service::BoardRows(_top->Entries, _around, rows.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    if (!shown[i]) {
      rows[i]->ShowGap();
      continue;
    }
    rows[i]->Show(*shown[i], mine && *shown[i] == *mine);
  }
}

void DailyPanel::Play() {
  if (Service::PlayerStatus::NeedsRegistration() || !Service::PlayerStatus::Loaded()) return;
  const std::optional<DailyChallenge> challenge = DailyChallenge::ForDayInGame(_day);
  if (!challenge) return;
  DailyRun::Begin(*challenge);
  GetWorld()->LoadScreen("Game");
}

void DailyPanel::WatchRun(const Service::DailyEntry& entry) {
  say(Message, "Fetching the run of " + entry.Name + "\xE2\x80\xA6");
  engine::Ref<DailyPanel> self(this);
  // entry can be the row's own copy, which a redraw drops before the answer comes, so the callback
  // holds the name by value.
  const std::string name = entry.Name;
  Service::DailyService::FetchRun(_day, entry.Run, [self, name](const std::string& replay, const std::string& refusal) {
    DailyPanel* panel = self.Get();
    if (!refusal.empty()) {
      engine::Log::Write("The run of the board cannot be watched: " + refusal);
      if (panel) panel->say(panel->Message, "The run cannot be watched: " + refusal + ".");
      return;
    }
    if (panel) WatchAsked(name, replay);
  });
}

void DailyPanel::Reflect(engine::TypeBuilder<DailyPanel>& t) {
  t.Field("Challenge", &DailyPanel::Challenge)
      .Field("Weapon", &DailyPanel::Weapon)
      .Field("Countdown", &DailyPanel::Countdown)
      .Field("Best", &DailyPanel::Best)
      .Field("Message", &DailyPanel::Message)
      .Field("Board", &DailyPanel::Board)
      .Field("BoardCard", &DailyPanel::BoardCard)
      .Operation("Play", &DailyPanel::Play)
      .Operation("Refresh", &DailyPanel::Refresh);
}
