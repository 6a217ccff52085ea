// On a phone 390 CSS pixels wide, the narrowest common one, the 1080-unit canvas is drawn 390 px
// wide: every text must still be at least 12 px and every button at least 44 px across, on every
// screen and in every popup, inactive panels included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "core/Loader.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/RectLayout.h"

namespace {

constexpr float kUnitsPerCssPx = engine::ui::kReferenceWidth / 390;
constexpr float kSmallestText = 12 * kUnitsPerCssPx;
constexpr float kSmallestButton = 44 * kUnitsPerCssPx;

float Length(engine::Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// The size a label is drawn at when it has to shrink the most.
float SmallestTextSize(const engine::Label& label) {
  const float size = label.minFontSize > 0 ? std::min(label.minFontSize, label.fontSize) : label.fontSize;
  return size * Length(engine::ui::Placement(label.GetObject()).axisY);
}

// A button inside a larger button (a switch's knob on its row) is the row's tap target too.
bool InsideALargeButton(const engine::Object& o) {
  for (const engine::Object* up = o.Parent(); up; up = up->Parent())
    if (up->GetComponent<engine::Button>()) {
      const engine::UiRect r = engine::ui::CanvasRect(*up);
      if (std::min(r.width, r.height) >= kSmallestButton) return true;
    }
  return false;
}

void Check(const engine::Object& o, std::vector<std::string>& small) {
  for (const engine::Label* label : o.GetComponents<engine::Label>())
    if (!label->PlainText().empty() || label->minFontSize > 0)
      if (SmallestTextSize(*label) + 0.01f < kSmallestText)
        small.push_back("text " + o.Path() + " " + std::to_string(SmallestTextSize(*label) / kUnitsPerCssPx) + " px");
  if (o.GetComponent<engine::Button>() && !InsideALargeButton(o)) {
    const engine::UiRect r = engine::ui::CanvasRect(o);
    if (std::min(r.width, r.height) + 0.01f < kSmallestButton)
      small.push_back("button " + o.Path() + " " + std::to_string(std::min(r.width, r.height) / kUnitsPerCssPx) +
                      " px");
  }
  for (const auto& child : o.Children()) Check(*child, small);
}

std::vector<std::string> TooSmall(const engine::World& world) {
  std::vector<std::string> small;
  for (const auto& root : world.Roots()) Check(*root, small);
  return small;
}

using PhoneSizesTest = MenuTest;

TEST_F(PhoneSizesTest, NoTextOrButtonIsTooSmallAt390CssPixelsWide) {
  GivePlayer("Alice", 120, 3);
  OpenMenu(3);
  for (const char* popup : {"templates/menu/PopupNotEnoughtGold", "templates/menu/PopupUnlockWeapon"})
    world->world().Instantiate(*engine::Loader::TemplateRoot(popup), world->Find("Canvas"));
  world->Step(60);  // the popups' opening animations end
  EXPECT_EQ(TooSmall(world->world()), std::vector<std::string>{}) << "the menu";

  world->world().LoadScreenNow("Game");
  world->Step(3);
  EXPECT_EQ(TooSmall(world->world()), std::vector<std::string>{}) << "the play screen";

  world->world().LoadScreenNow("Boot");
  world->Step();
  EXPECT_EQ(TooSmall(world->world()), std::vector<std::string>{}) << "the boot screen";
}

}  // namespace
