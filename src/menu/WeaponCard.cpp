// The weapon card and its purchase dialog (see WeaponCard.h).
#include "menu/WeaponCard.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "anim/Animator.h"
#include "core/ProcessState.h"
#include "core/World.h"
#include "data/Player.h"
#include "game/ArcaneType.h"
#include "menu/MenuManager.h"
#include "menu/MenuType.h"
#include "menu/ObjectTreeExtensions.h"
#include "menu/PopupUnlockWeapon.h"
#include "ui/Button.h"
#include "ui/EventSystem.h"

// Turns a press on a weapon card into a selection, a reminder or a purchase, and repaints the
// cards to match. CardPressed records the pressed card and its weapon in the static members below,
// and Approve and Reject later read that shared state, so a purchase needs a press first. Start
// overwrites the shared canvas under which the popups are opened. In both the selection and the
// purchase the player's data is changed first, then the menu's player context is refreshed, and
// the card flags and colours follow.
engine::Ref<engine::Object> WeaponCard::_unlockPopUp;
engine::Ref<engine::Object> WeaponCard::_notEnoughGoldPopUp;
engine::Ref<engine::Object> WeaponCard::_card;
engine::Ref<WeaponCard> WeaponCard::_weaponCard;
const WeaponInformation* WeaponCard::_weaponInformation = nullptr;
engine::Ref<engine::Canvas> WeaponCard::_parentCanvas;

namespace {
// Initialising this constant is what registers the reset, so no other code has to call it. The
// static members are defined above it and are therefore initialised first.
const bool registered = engine::ProcessState::Register([] { WeaponCard::ResetDialog(); });

const char* arcaneName(ArcaneType type) {
  switch (type) {
    case ArcaneType::Fire: return "Fire";
    case ArcaneType::Frost: return "Frost";
    case ArcaneType::Ligtning: return "Ligtning";
    case ArcaneType::Poison: return "Poison";
    default: return "None";
  }
}

constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kBlack{0, 0, 0, 1};
}  // namespace

// Drops the references without destroying the popups they point to; closing a popup is the work of
// Reject and buyWapon.
void WeaponCard::ResetDialog() {
  _unlockPopUp.Reset(nullptr);
  _notEnoughGoldPopUp.Reset(nullptr);
  _card.Reset(nullptr);
  _weaponCard.Reset(nullptr);
  _weaponInformation = nullptr;
  _parentCanvas.Reset(nullptr);
}

// Weapon must be set before this runs, since a card without one throws here. Title, Damage and the
// other widgets are optional and skipped when unset; without a Lock there is no animator, and
// pressing a locked card then does nothing visible.
void WeaponCard::Start() {
  _parentCanvas = engine::Canvas::NearestCanvas(GetObject());
  _animator = Lock ? Lock->GetObject().GetComponent<engine::Animator>() : nullptr;
  if (!Weapon) throw std::logic_error("WeaponCard on '" + GetObject().Path() + "' was given no weapon");
  if (Title) Title->text(Weapon->Name);
  if (Damage) Damage->text("Damage: " + std::to_string(Weapon->Damage));
  if (CostText) CostText->text(std::to_string(Weapon->Cost));
  if (Artwork) Artwork->sprite = Weapon->Artwork;
  // A Fire weapon with an extra damage of 5 reads "Fire Damage: 5"; a weapon of type None gets the
  // fixed text instead.
  if (ArcaneDamage)
    ArcaneDamage->text(Weapon->ArcaneType != ArcaneType::None ? std::string(arcaneName(Weapon->ArcaneType)) +
                                                                    " Damage: " + std::to_string(Weapon->ArcaneDamege)
                                                              : std::string("No extra damage "));
  UpdateCard();
}

void WeaponCard::UpdateCard() {
  if (Cost) Cost->GetObject().SetActive(!IsLocked);
  if (Lock) Lock->GetObject().SetActive(IsLocked);
  // The general tint goes on first, and the weapon picture and back button are overwritten further
  // down; swapping that order would lose their special colours. "Image Lock" is left out so that
  // the padlock keeps its own colour.
  const engine::Color tint = IsOwned ? kWhite : _doesntHaveColor;
  for (engine::Image* image : GetObject().GetComponentsInChildren<engine::Image>(false))
    if (image->GetObject().name != "Image Lock") image->color = tint;
  for (engine::RichText* label : GetObject().GetComponentsInChildren<engine::RichText>(false)) label->color = tint;
  // The picture of a weapon not owned is painted black rather than the grey of the rest of the
  // card.
  if (auto* weapon = ObjectTreeExtensions::FindNamedComponentInChildren<engine::Image>(GetObject(), "Image Weapon"))
    weapon->color = IsOwned ? kWhite : kBlack;
  if (auto* back = ObjectTreeExtensions::FindNamedComponentInChildren<engine::Button>(GetObject(), "Back Button"))
    if (auto* image = back->GetComponent<engine::Image>()) {
      // Ownership is tested before selection: commonTail also flags a pressed card that is not
      // owned as selected, and such a card must stay grey rather than turn green.
      image->color = !IsOwned ? _doesntHaveColor : (IsSelected ? _backButtonSelectedColor : _backButtonOwnedColor);
    }
}

// Finds the card through the event system: the selected element must be a direct child of the card
// object. The check comes before the assignments, so a failed lookup leaves the previously
// remembered card in place.
void WeaponCard::rememberPressedCard() {
  engine::Object* selected = engine::EventSystem::Of(*GetWorld()).SelectedObject();
  engine::Object* card = selected ? selected->Parent() : nullptr;
  if (!card || !card->GetComponent<WeaponCard>())
    throw std::logic_error("WeaponCard.CardPressed: the selected element is not the button of a weapon card");
  _card = card;
  _weaponCard = card->GetComponent<WeaponCard>();
  _weaponInformation = _weaponCard->Weapon;
}

void WeaponCard::CardPressed() {
  // The lock is tested before ownership, and a locked press returns before the shared dialog state
  // is touched.
  if (IsLocked) {
    if (engine::Animator* animator = _animator.Get()) animator->SetTrigger("Remind");
    return;
  }
  // Must come before the wait check, whose message names the weapon's code, and before the popup,
  // which is handed this weapon.
  rememberPressedCard();
  // The loaded profile would replace the choice, and the confirmation would buy on the start-up one.
  if (MenuManager::ProfileChangesWait("The choice of " + (_weaponInformation ? _weaponInformation->Code : "a weapon")))
    return;
  // The flag is read from this card while the weapon comes from the remembered one, so both must
  // be the same card.
  if (IsOwned) {
    selectWaepon();
  } else {
    if (!UnlockPopup)
      throw std::logic_error("WeaponCard on '" + GetObject().Path() + "' has no confirmation popup template");
    _unlockPopUp = openPopup(*UnlockPopup);
    if (auto* popup = _unlockPopUp->GetComponent<PopupUnlockWeapon>()) popup->Weapon = _weaponInformation;
  }
  commonTail();
}

// Refreshes the menu and then the cards under this card's own parent. Flags are recomputed for
// each of them, so the previously selected card on the page loses its mark in the same pass.
void WeaponCard::commonTail() {
  MenuManager::RefreshPlayerContext();
  engine::Object* page = GetObject().Parent();
  if (!page) return;
  for (WeaponCard* card : page->GetComponentsInChildren<WeaponCard>(false)) {
    // Weapons are compared by Code, not by address; a card without a weapon counts as not
    // selected.
    card->IsSelected = card->Weapon && _weaponInformation && card->Weapon->Code == _weaponInformation->Code;
    card->UpdateCard();
  }
}

// Needs a remembered weapon, as it is dereferenced unchecked; CardPressed calls it after
// rememberPressedCard.
void WeaponCard::selectWaepon() { DataContainer::Player::SelectedWeapon(_weaponInformation->Code); }

// The popup is parented to the canvas rather than to a card, and created in the canvas's world,
// because this static method has no object of its own.
engine::Object* WeaponCard::openPopup(const engine::Object& popupTemplate) {
  engine::Canvas* canvas = _parentCanvas.Get();
  if (!canvas) throw std::logic_error("WeaponCard: no canvas to open a popup under");
  return canvas->GetWorld()->Instantiate(popupTemplate, &canvas->GetObject());
}

// Completes the purchase of the remembered weapon, whichever object the call arrives on. The
// confirmation popup is closed when the purchase must wait, when gold is short and when it
// succeeds.
void WeaponCard::buyWapon() {
  if (!_weaponInformation) throw std::logic_error("WeaponCard.Approve: no weapon card was pressed");
  if (MenuManager::ProfileChangesWait("The purchase of " + _weaponInformation->Code)) {
    if (engine::Object* popup = _unlockPopUp.Get()) popup->GetWorld()->Destroy(popup);
    return;
  }
  // Gold equal to the price is enough: 300 gold buys a weapon costing 300 and leaves 0, while 299
  // opens the other popup and changes no player data.
  if (DataContainer::Player::Gold() < _weaponInformation->Cost) {
    if (!NotEnoughGoldPopup) throw std::logic_error("WeaponCard.Approve: no not-enough-gold popup template is set");
    _notEnoughGoldPopUp = openPopup(*NotEnoughGoldPopup);
  } else {
    DataContainer::Player::Gold(DataContainer::Player::Gold() - _weaponInformation->Cost);
    DataContainer::Player::OwnedWeapons().push_back(_weaponInformation->Code);
    DataContainer::Player::SelectedWeapon(_weaponInformation->Code);
    MenuManager::RefreshPlayerContext();
    // Repainting this one card is enough on its page, because commonTail already cleared the other
    // cards' selection when it was pressed. The card may be gone by now, and the purchase stands
    // without it.
    if (WeaponCard* card = _weaponCard.Get()) {
      card->IsOwned = true;
      card->IsSelected = true;
      card->UpdateCard();
    }
  }
  if (engine::Object* popup = _unlockPopUp.Get()) popup->GetWorld()->Destroy(popup);
}

void WeaponCard::Approve() { buyWapon(); }

// Closes whichever of the two popups is open, so it serves as the cancel for both.
void WeaponCard::Reject() {
  if (engine::Object* popup = _unlockPopUp.Get()) popup->GetWorld()->Destroy(popup);
  if (engine::Object* popup = _notEnoughGoldPopUp.Get()) popup->GetWorld()->Destroy(popup);
}

void WeaponCard::ApproveShop() {
  engine::World* world = engine::World::Current();
  engine::Object* menu = world ? world->Find("Menu Manager") : nullptr;
  MenuManager* manager = menu ? menu->GetComponent<MenuManager>() : nullptr;
  if (!manager) throw std::logic_error("WeaponCard.ApproveShop: no active object \"Menu Manager\" with a MenuManager");
  // The shop is opened before the popups are closed; if the manager is not found, the exception
  // leaves them open.
  manager->openMenu(MenuType::Shop);
  Reject();
}

void WeaponCard::Reflect(engine::TypeBuilder<WeaponCard>& t) {
  // The registered names are plain strings, so renaming a member does not rename its entry here.
  t.Field("Weapon", &WeaponCard::Weapon)
      .Field("Title", &WeaponCard::Title)
      .Field("Damage", &WeaponCard::Damage)
      .Field("ArcaneDamage", &WeaponCard::ArcaneDamage)
      .Field("CostText", &WeaponCard::CostText)
      .Field("Cost", &WeaponCard::Cost)
      .Field("Lock", &WeaponCard::Lock)
      .Field("Artwork", &WeaponCard::Artwork)
      .Field("UnlockPopup", &WeaponCard::UnlockPopup)
      .Field("NotEnoughGoldPopup", &WeaponCard::NotEnoughGoldPopup)
      .Field("IsLocked", &WeaponCard::IsLocked)
      .Field("IsSelected", &WeaponCard::IsSelected)
      .Field("IsOwned", &WeaponCard::IsOwned)
      .Operation("UpdateCard", &WeaponCard::UpdateCard)
      .Operation("CardPressed", &WeaponCard::CardPressed)
      .Operation("Approve", &WeaponCard::Approve)
      .Operation("Reject", &WeaponCard::Reject)
      .Operation("ApproveShop", &WeaponCard::ApproveShop);
}
