// The transfer of a profile to another device (a card of the settings panel, and of the
// registration panel for a device whose storage was cleared). It shows an online player's
// transfer code; a code typed in is checked, the player asked to confirm, and that player is
// then loaded on this device. A wrong code, or one the service does not know, is answered with a
// message saying what is wrong, and nothing changes.
#pragma once
#include <optional>
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"
#include "core/Reflection.h"
#include "record/Guid.h"
#include "ui/InputField.h"
#include "ui/Label.h"

class TransferCodePanel : public engine::Component {
 public:
  engine::Ref<engine::Object> Content;     // shown only where profiles live on the service
  engine::Ref<engine::Object> CodeRow;     // this device's code: shown for a loaded, registered player
  engine::Ref<engine::Label> CodeLabel;    // the code
  engine::Ref<engine::InputField> Input;   // a code from another device
  engine::Ref<engine::Label> Message;      // what is wrong with a code, or the question to confirm
  engine::Ref<engine::Object> EntryRow;    // the field and its Load button
  engine::Ref<engine::Object> ConfirmRow;  // Load and Cancel, shown while the question is asked

  // Checks the code typed in; a good one asks to confirm.
  void UseCode();
  // Loads the player of the confirmed code on this device; the menu reopens with it.
  void ConfirmCode();
  void CancelCode();

  void Update() override;

  static void Reflect(engine::TypeBuilder<TransferCodePanel>& t);

 private:
  void say(const std::string& text);
  void asking(bool asking);

  std::optional<Guid> _asked;  // the player of the code awaiting confirmation
  bool _loading = false;       // asked the service; the answer comes on a later frame
};
