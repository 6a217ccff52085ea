// The weapon card grid (see WeaponCardLoader.h).
#include "menu/WeaponCardLoader.h"

#include <stddef.h>
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/World.h"
#include "data/Player.h"
#include "game/WeaponController.h"
#include "game/WeaponManager.h"
#include "menu/WeaponCard.h"
#include "ui/RectLayout.h"

// Lays out the weapon collection in one pass: the weapon templates become a sorted list, and a
// single running index then deals that list out over pages, rows and columns. Ownership, selection
// and level are read from the player while the cards are built, so later changes reach the cards
// through WeaponCard's own methods. A card's Start throws without a weapon, so it has to run after
// load has filled the card in. Bad settings or templates raise an exception instead of being
// skipped.
std::vector<const WeaponInformation*> WeaponCardLoader::SortedWeapons() {
  std::vector<const WeaponInformation*> weapons;
  WeaponManager* manager = WeaponManager::Instance.Get();
  if (!manager) throw std::logic_error("WeaponCardLoader: there is no WeaponManager");
  for (auto& weapon : manager->Weapons) {
    const WeaponController* controller = weapon ? weapon->GetComponent<WeaponController>() : nullptr;
    if (!controller || !controller->Information)
      throw std::invalid_argument("WeaponCardLoader: a weapon template has no WeaponController with an Information");
    weapons.push_back(controller->Information);
  }
  // Code breaks ties between equal levels: C at level 1, A at level 3 and B at level 1 come out as
  // B, C, A. Weapons equal in both keep the manager's order.
  std::stable_sort(weapons.begin(), weapons.end(), [](const WeaponInformation* a, const WeaponInformation* b) {
    if (a->MinVisibleLevel != b->MinVisibleLevel) return a->MinVisibleLevel < b->MinVisibleLevel;
    return a->Code < b->Code;
  });
  return weapons;
}

void WeaponCardLoader::load() {
  // Both counts are used as divisors below, so zero has to be refused first.
  if (ColumnCount < 1 || RowCount < 1)
    throw std::invalid_argument("WeaponCardLoader on '" + GetObject().Path() +
                                "': ColumnCount and RowCount must be at least 1");
  if (!SanpScroll || !WeaponCard || !WeaponContainer)
    throw std::invalid_argument("WeaponCardLoader on '" + GetObject().Path() +
                                "' needs SanpScroll, WeaponCard and WeaponContainer");
  const std::vector<const WeaponInformation*> weapons = SortedWeapons();
  const int32_t N = static_cast<int32_t>(weapons.size());
  const int32_t perPage = ColumnCount * RowCount;
  // Division rounded up: 13 weapons at 6 per page give (13 + 5) / 6 = 3 pages, 12 give 2, and none
  // gives 0.
  const int32_t P = (N + perPage - 1) / perPage;
  const engine::Vec2 size = engine::ui::SizeAsSet(SanpScroll->GetObject());
  const float W = size.x, H = size.y;
  if (P == 0) return;
  // The gaps are taken off before dividing: with W 900, 3 columns, a gap of 30 and no padding, a
  // card is (900 - 60) / 3 = 280 wide and the columns start at 0, 310 and 620. Padding is added
  // after the division, so it also widens the step between columns.
  const float w = Padding.x + (W - Spacing.x * static_cast<float>(ColumnCount - 1)) / static_cast<float>(ColumnCount);
  const float h = Padding.y + (H - Spacing.y * static_cast<float>(RowCount - 1)) / static_cast<float>(RowCount);
  // Half a card below the upper edge at H / 2: for H 600 and two rows of 300 the rows sit at 150
  // and -150.
  const float top = H * 0.5f - h * 0.5f;
  engine::World& world = *GetWorld();
  const auto& owned = DataContainer::Player::OwnedWeapons();
  const auto& selectedCode = DataContainer::Player::SelectedWeapon();
  int32_t i = 0;
  for (int32_t p = 0; p < P; ++p) {
    engine::Object* page = world.Instantiate(*WeaponContainer, nullptr);
    for (int32_t r = 0; r < RowCount; ++r) {
      const float rowY = top - h * static_cast<float>(r);
      for (int32_t c = 0; c < ColumnCount; ++c) {
        // The last page may be partly filled; its remaining cells stay empty.
        if (i >= N) continue;
        const WeaponInformation* weapon = weapons[static_cast<size_t>(i)];
        const bool isOwned = std::find(owned.begin(), owned.end(), weapon->Code) != owned.end();
        const bool isSelected = selectedCode && *selectedCode == weapon->Code;
        // Inside this class WeaponCard names the template field, which is why the component type
        // below is written with a leading ::.
        engine::Object* card = world.Instantiate(*WeaponCard, page);
        engine::ui::SetSize(*card, {w, h});
        engine::ui::SetAnchoredPosition(
            *card, {static_cast<float>(c) * w + static_cast<float>(c) * Spacing.x, rowY + Spacing.y});
        ::WeaponCard* component = card->GetComponent<::WeaponCard>();
        if (!component) throw std::invalid_argument("WeaponCardLoader: the card template has no WeaponCard");
        component->IsSelected = isSelected;
        component->Weapon = weapon;
        component->IsOwned = isOwned;
        // Reaching the level exactly unlocks: level 5 opens a weapon whose MinVisibleLevel is 5.
        // The lock is set independently of ownership.
        component->IsLocked = DataContainer::Player::Level() < weapon->MinVisibleLevel;
        ++i;
      }
    }
    // The page is created without a parent and handed to the view once its cards are in place.
    SanpScroll->AddPage(page);
  }
}

void WeaponCardLoader::Reflect(engine::TypeBuilder<WeaponCardLoader>& t) {
  t.Field("WeaponCard", &WeaponCardLoader::WeaponCard)
      .Field("WeaponContainer", &WeaponCardLoader::WeaponContainer)
      .Field("ColumnCount", &WeaponCardLoader::ColumnCount)
      .Field("RowCount", &WeaponCardLoader::RowCount)
      .Field("Spacing", &WeaponCardLoader::Spacing)
      .Field("Padding", &WeaponCardLoader::Padding)
      .Field("SanpScroll", &WeaponCardLoader::SanpScroll);
}
