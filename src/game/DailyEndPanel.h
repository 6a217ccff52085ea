// DailyEndPanel: the game-over and victory panels as a daily attempt ends them. An attempt has
// one life, so Continue is hidden and Restart reads "Try again" (a new attempt from the day's
// first level); the result line says what the board made of the attempt: its rank, "Sending",
// or why it is not sent yet. Outside a daily attempt the panel is left as it is. While a run of
// the board is watched the line says so instead.
#pragma once
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"
#include "core/Reflection.h"
#include "data/DailySubmissions.h"
#include "ui/Label.h"

class DailyEndPanel : public engine::Component {
 public:
  engine::Ref<engine::Label> Result;        // the result line, shown in a daily attempt only
  engine::Ref<engine::Object> Continue;     // hidden in a daily attempt
  engine::Ref<engine::Label> RestartLabel;  // reads "TRY AGAIN" in a daily attempt
  engine::Ref<engine::Object> TryAgain;     // shown in a daily attempt only
  engine::Ref<engine::Object> Window;       // grows to DailyHeight in a daily attempt
  float DailyHeight = 0;                    // 0: the window keeps its height
  engine::Ref<engine::Label> Subtitle;      // reads DailySubtitle in a daily attempt
  std::string DailySubtitle;

  // The line for a submission's result.
  static std::string ResultText(const Service::DailyResult& result);
  // A run of the board is being watched (the watch sets it while it lasts).
  static void Watching(bool watching);

  void OnEnable() override;
  void Update() override;

  static void Reflect(engine::TypeBuilder<DailyEndPanel>& t);
};
