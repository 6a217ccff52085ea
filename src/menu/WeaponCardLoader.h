// Fills the weapon collection: sorts every weapon of the game (by MinVisibleLevel, then Code),
// cuts them into pages of ColumnCount x RowCount cards sized from the paging view's rectangle,
// marks each card owned, selected or locked for the player, and appends the pages to the view.
// It runs once, on its first frame.
#pragma once
#include <stdint.h>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"
#include "core/Reflection.h"
#include "core/Types.h"
#include "game/WeaponInformation.h"
#include "ui/HorizontalScrollSnap.h"

class WeaponCardLoader : public engine::Component {
 public:
  engine::Ref<engine::Object> WeaponCard;       // card template (a WeaponCard and a rectangle)
  engine::Ref<engine::Object> WeaponContainer;  // page template
  int32_t ColumnCount = 3;
  int32_t RowCount = 2;
  engine::Vec2 Spacing{0, 0};  // x: gap between columns; y: added to every row's position
  engine::Vec2 Padding{0, 0};  // added to every card's width and height
  engine::Ref<engine::HorizontalScrollSnap> SanpScroll;

  void Start() override { load(); }

  // The weapons of the game in card order.
  static std::vector<const WeaponInformation*> SortedWeapons();

  static void Reflect(engine::TypeBuilder<WeaponCardLoader>& t);

 private:
  void load();
};
