// DailyBoardRow: one row of the daily panel's board: rank, name, levels cleared, time of play
// and a Watch button for the run. The name is shown as plain text, as the player typed it; the
// player's own row is marked. A row without an entry is hidden, or shows a gap ("...").
#pragma once
#include <optional>
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"
#include "core/Reflection.h"
#include "data/DailyBoard.h"
#include "ui/Label.h"

class DailyPanel;

class DailyBoardRow : public engine::Component {
 public:
  engine::Ref<DailyPanel> Panel;
  engine::Ref<engine::Label> Rank;
  engine::Ref<engine::Label> Name;
  engine::Ref<engine::Label> Cleared;
  engine::Ref<engine::Label> Time;
  engine::Ref<engine::Object> WatchButton;
  engine::Ref<engine::Object> Mine;  // the mark of the player's own row

  void Show(const Service::DailyEntry& entry, bool mine);
  void ShowGap();
  void Hide();
  // The row's Watch button: asks the panel to play the run.
  void Watch();

  static void Reflect(engine::TypeBuilder<DailyBoardRow>& t);

 private:
  void fill(const std::string& rank, const std::string& name, const std::string& cleared, const std::string& time);

  std::optional<Service::DailyEntry> _entry;
};
