// The end panels of a daily attempt (see DailyEndPanel.h).
#include "game/DailyEndPanel.h"

#include <vector>

#include "core/Types.h"
#include "game/DailyChallenge.h"

namespace {
// Turns an end panel into its daily form when it is enabled during an attempt, then keeps its
// result line current each frame, since the submission's state can change while the panel is open.
// OnEnable sets the buttons, window and texts once and calls Update, so the line is filled from
// the start. This flag is shared by all the panels and puts the replay line in place of the
// submission's result.
bool watching = false;
}

void DailyEndPanel::Watching(bool value) { watching = value; }

std::string DailyEndPanel::ResultText(const Service::DailyResult& r) {
  using Status = Service::DailyResult::Status;
  switch (r.State) {
    case Status::None: return "";
    case Status::Sending: return "Sending your attempt to the board\xE2\x80\xA6";
    case Status::Waiting: return "Not sent yet: " + r.Reason + ".";
    case Status::Refused: return "Not counted: " + r.Reason + ".";
    // Accepted is the one status listed that goes on to the rank text below.
    case Status::Accepted: break;
  }
  // An accepted attempt may carry no rank; then no place is claimed.
  if (r.Rank <= 0) return "Sent to the board.";
  const std::string place = std::to_string(r.Rank) + " of " + std::to_string(r.Total);
  // Rank 3 of 40 reads "Rank 3 of 40 today." for a new best, else "Your best stays rank 3 of 40."
  return r.Best ? "Rank " + place + " today." : "Your best stays rank " + place + ".";
}

void DailyEndPanel::OnEnable() {
  const bool daily = DailyRun::Current() != nullptr;
  // Set before the early return, so the line is also hidden when the panel opens in ordinary play.
  if (Result) Result->GetObject().SetActive(daily);
  if (!daily) return;
  if (Continue) Continue->SetActive(false);
  if (TryAgain) TryAgain->SetActive(!watching);
  if (RestartLabel) RestartLabel->text("TRY AGAIN");
  if (Window && DailyHeight > 0) Window->EnsureRect().sizeDelta.y = DailyHeight;
  if (Subtitle && !DailySubtitle.empty()) Subtitle->text(DailySubtitle);
  Update();
}

void DailyEndPanel::Update() {
  if (!DailyRun::Current() || !Result) return;
  const std::string text =
      watching ? std::string("A run of the board, played again.") : ResultText(Service::DailySubmissions::Last());
  // The label is written only when the words change, not every frame.
  if (Result->text() != text) Result->text(text);
}

void DailyEndPanel::Reflect(engine::TypeBuilder<DailyEndPanel>& t) {
  t.Field("Result", &DailyEndPanel::Result)
      .Field("Continue", &DailyEndPanel::Continue)
      .Field("RestartLabel", &DailyEndPanel::RestartLabel)
      .Field("TryAgain", &DailyEndPanel::TryAgain)
      .Field("Window", &DailyEndPanel::Window)
      .Field("DailyHeight", &DailyEndPanel::DailyHeight)
      .Field("Subtitle", &DailyEndPanel::Subtitle)
      .Field("DailySubtitle", &DailyEndPanel::DailySubtitle);
}
