// A row of the daily board (see DailyBoardRow.h).
#include "menu/DailyBoardRow.h"

#include <string>
#include <utility>
#include <vector>

#include "common/NameText.h"
#include "menu/DailyPanel.h"

// Fills, blanks or hides one board row and passes its Watch press to the panel. Show keeps a copy
// of the entry for Watch, while ShowGap and Hide drop it, so a row that shows no entry has no run
// to ask for. Texts go through fill, which passes over labels that are not set or already show the
// text.
void DailyBoardRow::fill(const std::string& rank, const std::string& name, const std::string& cleared,
                         const std::string& time) {
  const std::pair<engine::Ref<engine::Label>*, const std::string*> cells[] = {
      {&Rank, &rank}, {&Name, &name}, {&Cleared, &cleared}, {&Time, &time}};
  for (auto& [label, text] : cells)
    if (engine::Label* l = label->Get(); l && l->text() != *text) l->text(*text);
}

void DailyBoardRow::Show(const Service::DailyEntry& entry, bool mine) {
  _entry = entry;
  // The panel hides its rows before each redraw, so a shown row has to be made active again.
  GetObject().SetActive(true);
  fill(std::to_string(entry.Rank), Utils::NameText::ForDisplay(entry.Name), std::to_string(entry.Cleared),
       Service::PlayTime(entry.Ticks));
  // An entry with an empty Run has nothing to fetch.
  if (WatchButton) WatchButton->SetActive(!entry.Run.empty());
  if (Mine) Mine->SetActive(mine);
}

void DailyBoardRow::ShowGap() {
  _entry.reset();
  GetObject().SetActive(true);
  fill("", "\xE2\x80\xA6", "", "");  // an ellipsis: ranks left out
  if (WatchButton) WatchButton->SetActive(false);
  if (Mine) Mine->SetActive(false);
}

void DailyBoardRow::Hide() {
  _entry.reset();
  GetObject().SetActive(false);
}

void DailyBoardRow::Watch() {
  if (_entry && Panel) Panel->WatchRun(*_entry);
}

void DailyBoardRow::Reflect(engine::TypeBuilder<DailyBoardRow>& t) {
  t.Field("Panel", &DailyBoardRow::Panel)
      .Field("Rank", &DailyBoardRow::Rank)
      .Field("Name", &DailyBoardRow::Name)
      .Field("Cleared", &DailyBoardRow::Cleared)
      .Field("Time", &DailyBoardRow::Time)
      .Field("WatchButton", &DailyBoardRow::WatchButton)
      .Field("Mine", &DailyBoardRow::Mine)
      .Operation("Watch", &DailyBoardRow::Watch);
}
