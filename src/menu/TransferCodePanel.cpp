// The transfer code card (see TransferCodePanel.h).
#include "menu/TransferCodePanel.h"

#include <cctype>
#include <vector>

#include "common/TransferCode.h"
#include "core/Types.h"
#include "core/World.h"
#include "data/ConnectionType.h"
#include "data/Player.h"
#include "data/PlayerLoader.h"
#include "data/PlayerStatus.h"
#include "data/Variable.h"

namespace {
// A reason as the message shows it: a capital first letter and a full stop.
std::string sentence(std::string reason) {
  // The cast to unsigned char is needed because toupper is undefined for negative char values.
  // "bad code" becomes "Bad code."; an empty reason gives just the full stop.
  if (!reason.empty()) reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
  return reason + ".";
}
}  // namespace

// Compares before each change, so objects and label are touched only when something differs. The
// code row needs more than the connection: a player with a guid and a loaded profile.
void TransferCodePanel::Update() {
  const bool online = Common::Variable::ConnectionType == ConnectionType::Online;
  if (Content && Content->ActiveSelf() != online) Content->SetActive(online);
  const Guid& guid = DataContainer::Player::Guid();
  const bool showCode = online && !guid.IsEmpty() && Service::PlayerStatus::Loaded();
  if (CodeRow && CodeRow->ActiveSelf() != showCode) CodeRow->SetActive(showCode);
  if (showCode && CodeLabel) {
    const std::string code = TransferCode::Encode(guid);
    if (CodeLabel->text() != code) CodeLabel->text(code);
  }
}

// First of two steps: decodes the typed code and keeps its guid in _asked, but loads nothing until
// ConfirmCode. A code that cannot be decoded ends in the catch, which shows the reason and leaves
// the entry row in place.
void TransferCodePanel::UseCode() {
  if (!Input || _loading) return;
  try {
    const Guid guid = TransferCode::Decode(Input->text());
    // The device's own code is turned away before _asked is set, so there is nothing to confirm.
    if (guid == DataContainer::Player::Guid()) return say("This device already plays the player of this code.");
    _asked = guid;
    say("Load the player of this code here? The player on this device now is replaced.");
    asking(true);
  } catch (const TransferCodeError& e) {
    say(sentence(e.what()));
  }
}

void TransferCodePanel::ConfirmCode() {
  if (!_asked || _loading) return;
  // Set before StartFor, so that a callback which runs at once finds the flag to clear. While it
  // is set, UseCode, ConfirmCode and CancelCode all return early.
  _loading = true;
  say("Looking for the player\xE2\x80\xA6");
  // The load may outlast the panel; the callback looks the panel up through this reference and
  // stops if it is gone.
  engine::Ref<TransferCodePanel> self(this);
  Service::PlayerLoader::StartFor(*_asked, [self](const std::string& refusal) {
    TransferCodePanel* panel = self.Get();
    if (!panel) return;
    // The state is reset before the result is looked at, so a refusal leaves the panel ready for
    // another code. An empty refusal means success.
    panel->_loading = false;
    panel->_asked.reset();
    panel->asking(false);
    if (refusal.empty()) return panel->GetWorld()->LoadScreen("Menu");  // reopens with the player once loaded
    panel->say("Nothing changed: " + refusal + ".");
  });
}

// Ignored during a load, because forgetting the guid here would not stop the callback from
// reopening the menu.
void TransferCodePanel::CancelCode() {
  if (_loading) return;
  _asked.reset();
  asking(false);
  say("");
}

void TransferCodePanel::say(const std::string& text) {
  if (Message) Message->text(text);
}

// Shows exactly one of the two rows, where both are set: the code entry or the confirmation.
void TransferCodePanel::asking(bool asking) {
  if (EntryRow) EntryRow->SetActive(!asking);
  if (ConfirmRow) ConfirmRow->SetActive(asking);
}

void TransferCodePanel::Reflect(engine::TypeBuilder<TransferCodePanel>& t) {
  t.Field("Content", &TransferCodePanel::Content)
      .Field("CodeRow", &TransferCodePanel::CodeRow)
      .Field("CodeLabel", &TransferCodePanel::CodeLabel)
      .Field("Input", &TransferCodePanel::Input)
      .Field("Message", &TransferCodePanel::Message)
      .Field("EntryRow", &TransferCodePanel::EntryRow)
      .Field("ConfirmRow", &TransferCodePanel::ConfirmRow)
      .Operation("UseCode", &TransferCodePanel::UseCode)
      .Operation("ConfirmCode", &TransferCodePanel::ConfirmCode)
      .Operation("CancelCode", &TransferCodePanel::CancelCode);
}
