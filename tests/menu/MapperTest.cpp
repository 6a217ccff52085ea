// The map strip: the cell size from the panel's width and the first picture's proportions, and
// one copy of every map template in order.
#include "menu/Mapper.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/Assets.h"
#include "core/Log.h"
#include "core/Testing.h"
#include "menu/Map.h"
#include "menu/MapItem.h"
#include "ui/GridLayoutGroup.h"
#include "ui/UiTypes.h"

namespace {

class MapperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::testing::ResetProcess();
    engine::RegisterUiTypes();
    // The scene text refers to components by these names, so they are registered before a test
    // spawns anything.
    engine::Types::RegisterComponent<Mapper>("Mapper");
    engine::Types::RegisterComponent<Map>("Map");
    engine::Types::RegisterComponent<MapItem>("MapItem");
    // One picture twice as high as wide and one twice as wide as high, so mixing up the sides or
    // taking the wrong picture changes the cell height. Only the name and size are filled in.
    for (auto [name, w, h] : {std::tuple{"test-map-tall", 1024, 2048}, std::tuple{"test-map-wide", 2048, 1024}}) {
      auto s = std::make_shared<engine::Sprite>();
      s->name = name;
      s->width = w;
      s->height = h;
      engine::Assets::Add<engine::Sprite>("sprite", name, s);
    }
  }

  // Map templates named in order, each an image of the given sprite, under a panel `width` wide.
  void Spawn(float width, const std::vector<std::pair<std::string, std::string>>& maps) {
    // Two texts grow side by side: the template objects and the references to them for the Maps
    // list. Each template starts with a comma because it follows the Canvas object, while the
    // references need commas only between them.
    std::string templates, refs;
    for (auto& [name, sprite] : maps) {
      // Every template has the picture as child 0 and the decoration as child 1, whose _item names
      // the picture by its path inside the template. The test for copied references relies on this
      // order.
      templates += R"(, { "name": ")" + name + R"(", "active": false, "components": [ { "type": "Map" } ], "children": [
          { "name": "Picture", "components": [ { "type": "Image", "sprite": { "asset": "sprite/)" +
                   sprite + R"(" } } ] },
          { "name": "Tree", "components": [ { "type": "MapItem", "_item": { "object": ")" +
                   name + R"(/Picture" } } ] } ] })";
      refs += std::string(refs.empty() ? "" : ", ") + R"({ "object": ")" + name + R"(" })";
    }
    world.Spawn(R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Panel", "rect": { "size": [)" +
                std::to_string(width) + R"(, 1500] }, "children": [
          { "name": "Strip", "rect": { "anchor": [0.5, 1], "pivot": [0.5, 1] },
            "components": [ { "type": "GridLayoutGroup" }, { "type": "Mapper", "Maps": [ )" +
                refs + R"( ] } ] } ] } ] })" + templates + "] }");
    // Null until a test has called Spawn. The object belongs to the world, so the pointer is only
    // borrowed.
    strip = world.Find("Strip");
  }

  engine::testing::TestWorld world;
  engine::Object* strip = nullptr;
};

TEST_F(MapperTest, CellsFillThePanelWidthWithTheFirstPicturesProportions) {
  Spawn(1080, {{"Forest", "test-map-tall"}, {"Desert", "test-map-wide"}, {"Snow", "test-map-tall"}});
  world.Step();
  auto* grid = strip->GetComponent<engine::GridLayoutGroup>();
  EXPECT_FLOAT_EQ(grid->cellSize.x, 1080);
  // 1080 * 2048 / 1024 = 2160, from the first picture. The wide second one would have given 540.
  EXPECT_FLOAT_EQ(grid->cellSize.y, 2160);
  ASSERT_EQ(strip->ChildCount(), 3u);
  EXPECT_EQ(strip->Child(0)->name, "Forest");
  EXPECT_EQ(strip->Child(1)->name, "Desert");
  EXPECT_EQ(strip->Child(2)->name, "Snow");
  // A copy's decoration points at the copy's own picture.
  EXPECT_EQ(strip->Child(1)->Child(1)->GetComponent<MapItem>()->_item.Get(), strip->Child(1)->Child(0));
}

TEST_F(MapperTest, AWideFirstPictureGivesLowCells) {
  Spawn(900, {{"Desert", "test-map-wide"}});
  world.Step();
  auto* grid = strip->GetComponent<engine::GridLayoutGroup>();
  EXPECT_FLOAT_EQ(grid->cellSize.x, 900);
  // 900 * 1024 / 2048 = 450, so the height follows the picture and not the panel, which is 1500
  // high.
  EXPECT_FLOAT_EQ(grid->cellSize.y, 450);
}

TEST_F(MapperTest, NoTemplatesBuildsNothingAndSaysWhy) {
  // The Mapper has no Maps entry at all, so the list stays empty, and there is no first picture to
  // take proportions from.
  world.Spawn(
      R"({ "objects": [ { "name": "Strip", "components": [ { "type": "GridLayoutGroup" }, { "type": "Mapper" } ] } ] })");
  world.Step();
  EXPECT_EQ(world.Find("Strip")->ChildCount(), 0u);
  bool logged = false;
  // Looks for the reason inside any line, so the rest of the message may change freely.
  for (auto& line : engine::Log::Lines()) logged = logged || line.find("no map templates") != std::string::npos;
  EXPECT_TRUE(logged);
}

}  // namespace
