// One card of the weapon collection: shows a weapon's name, damage, extra damage, price and
// picture, coloured by whether the player owns it, has it selected or may not have it yet
// (locked). Pressing it selects an owned weapon, reminds that a locked one is out of reach, or
// offers to buy it through a confirmation popup. One purchase dialog exists at a time: the pressed
// card, its weapon and the open popups are shared by all cards.
#pragma once
#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"
#include "core/Reflection.h"
#include "core/Types.h"
#include "game/WeaponInformation.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RichText.h"

namespace engine {
class Animator;
}

class WeaponCard : public engine::Component {
 public:
  const WeaponInformation* Weapon = nullptr;  // set by the grid
  engine::Ref<engine::RichText> Title;
  engine::Ref<engine::RichText> Damage;
  engine::Ref<engine::RichText> ArcaneDamage;
  engine::Ref<engine::RichText> CostText;
  engine::Ref<engine::Image> Cost;  // the price badge, hidden while locked
  engine::Ref<engine::Image> Lock;  // shown only while locked; its object plays "Remind"
  engine::Ref<engine::Image> Artwork;
  engine::Ref<engine::Object> UnlockPopup;         // template carrying a PopupUnlockWeapon
  engine::Ref<engine::Object> NotEnoughGoldPopup;  // template carrying a PopupNotEnoughtGold
  bool IsLocked = false;
  bool IsSelected = false;
  bool IsOwned = false;

  // Recolours the card from its flags.
  void UpdateCard();
  // The card's button: select, remind or offer to buy.
  void CardPressed();
  // The popups' buttons (they act on the shared purchase, whatever card they are called on).
  void Approve();
  void Reject();
  void ApproveShop();

  void Start() override;

  // The card whose purchase dialog is open.
  static WeaponCard* PressedCard() { return _weaponCard.Get(); }
  // Forgets the shared dialog (a process-state reset calls it).
  static void ResetDialog();

  static void Reflect(engine::TypeBuilder<WeaponCard>& t);

 private:
  void selectWaepon();
  void buyWapon();
  void rememberPressedCard();
  void commonTail();
  // Instantiates a popup template under the cards' canvas.
  static engine::Object* openPopup(const engine::Object& popupTemplate);

  const engine::Color _backButtonOwnedColor{1, 230 / 255.0f, 135 / 255.0f, 1};
  const engine::Color _backButtonSelectedColor{40 / 255.0f, 200 / 255.0f, 40 / 255.0f, 1};
  const engine::Color _doesntHaveColor{80 / 255.0f, 80 / 255.0f, 80 / 255.0f, 1};

  static engine::Ref<engine::Object> _unlockPopUp;
  static engine::Ref<engine::Object> _notEnoughGoldPopUp;
  static engine::Ref<engine::Object> _card;
  static engine::Ref<WeaponCard> _weaponCard;
  static const WeaponInformation* _weaponInformation;
  static engine::Ref<engine::Canvas> _parentCanvas;

  engine::Ref<engine::Animator> _animator;
};
