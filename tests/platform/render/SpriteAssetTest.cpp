// Sprite assets from recipe files: named in descriptions as { "asset": "sprite/<name>" }, painted
// the first time their pixels are asked for; and the particle system's motion.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/Loader.h"
#include "core/Random.h"
#include "core/Testing.h"
#include "render/ParticleSystem.h"
#include "render/RenderTypes.h"
#include "render/SpriteLoader.h"
#include "render/SpriteRenderer.h"
#include "support/TempFolder.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Checks that sprites named in a scene description are built from recipe files, that recipe faults
// come back as load errors, and that particles move and fade as configured. Each fixture test gets
// a fresh art folder: it writes recipes there, then spawns a scene whose asset names lead to them.
// The asset folder and the loaded assets are shared static state, so they are set before and put
// back after each test. The last test does without the fixture and reads the real art.
class SpriteAssetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::testing::ResetProcess();
    Assets::Clear();
    RegisterRenderTypes();
    _dir = MakeTempFolder("gapstrike-art");
    fs::create_directories(_dir / "art");
    Loader::SetAssetDir(_dir.string());
  }
  // Points the loader back at the real assets before the temporary folder goes, so a later test in
  // the same process does not look in a deleted folder or find a sprite made from it.
  void TearDown() override {
    Loader::SetAssetDir(GAPSTRIKE_SOURCE_DIR "/assets");
    Assets::Clear();
    fs::remove_all(_dir);
  }
  void Write(const std::string& name, const std::string& json) {
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before a spawn can read it.
    std::ofstream(_dir / "art" / (name + ".json")) << json;
  }
  fs::path _dir;
};

TEST_F(SpriteAssetTest, ADescriptionNamesASpriteThatIsPaintedOnFirstUse) {
  Write("dot", R"({ "width": 20, "height": 10, "pivot": [0.5, 0], "pixelsPerUnit": 40,
                    "shapes": [ { "type": "rect", "rect": [0, 0, 20, 10], "fill": "#102030" } ] })");
  engine::testing::TestWorld w;
  w.Spawn(R"({ "objects": [ { "name": "Coin", "components": [
      { "type": "SpriteRenderer", "sprite": { "asset": "sprite/dot" }, "sortingOrder": 3, "flipX": true,
        "color": "#ff000080" } ] } ] })");
  auto* r = w.FindComponent<SpriteRenderer>("Coin");
  ASSERT_NE(r, nullptr);
  ASSERT_NE(r->sprite, nullptr);
  EXPECT_EQ(r->sprite->width, 20);
  EXPECT_EQ(r->sprite->height, 10);
  EXPECT_EQ(r->sprite->pivot, (Vec2{0.5f, 0}));
  EXPECT_EQ(r->sprite->pixelsPerUnit, 40);
  EXPECT_EQ(r->sortingOrder, 3);
  EXPECT_TRUE(r->flipX);
  // The last byte of the colour is its alpha: 0x80 is 128 of 255, about 0.502.
  EXPECT_NEAR(r->color.a, 0.5f, 0.01f);
  ASSERT_NE(SpriteLoader::RecipeOf(r->sprite), nullptr);
  const auto& px = r->sprite->Pixels();
  ASSERT_EQ(px.size(), 200u);
  // The fill #102030 has red 0x10, green 0x20 and blue 0x30; packed with red in the lowest byte
  // and full alpha on top it reads 0xFF302010.
  EXPECT_EQ(px[0], 0xFF302010u);  // 0xAABBGGRR
}

// The circle lacks its center, and that fault must come through the spawn's LoadError along with
// the field that named the sprite. ADD_FAILURE does not end the test, so the missing asset is
// still tried if the broken one raises nothing.
TEST_F(SpriteAssetTest, AMissingOrBrokenRecipeFailsTheDescriptionNamingIt) {
  Write("broken", R"({ "width": 8, "height": 8, "shapes": [ { "type": "circle", "radius": 2, "fill": "#fff" } ] })");
  EXPECT_EQ(Assets::Find<Sprite>("sprite", "nothing"), nullptr);
  engine::testing::TestWorld w;
  try {
    w.Spawn(
        R"({ "objects": [ { "name": "A", "components": [ { "type": "SpriteRenderer", "sprite": { "asset": "sprite/broken" } } ] } ] })");
    ADD_FAILURE() << "no error";
  } catch (const LoadError& e) {
    const std::string m = e.what();
    EXPECT_NE(m.find("field 'sprite'"), std::string::npos) << m;
    EXPECT_NE(m.find("broken.json: shape 0 (circle): missing \"center\""), std::string::npos) << m;
  }
  try {
    w.Spawn(
        R"({ "objects": [ { "name": "A", "components": [ { "type": "SpriteRenderer", "sprite": { "asset": "sprite/nothing" } } ] } ] })");
    ADD_FAILURE() << "no error";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("no asset 'sprite/nothing'"), std::string::npos) << e.what();
  }
}

TEST_F(SpriteAssetTest, SpritesMadeByCodeHaveNoRecipe) {
  Sprite s;
  s.width = s.height = 1;
  s.paint = [](std::vector<uint32_t>& p, int, int) { p[0] = 1; };
  EXPECT_EQ(SpriteLoader::RecipeOf(&s), nullptr);
  EXPECT_EQ(SpriteLoader::RecipeOf(nullptr), nullptr);
}

TEST_F(SpriteAssetTest, ParticlesBurstFlyFadeAndDieWithoutTouchingTheSharedRandomSource) {
  engine::testing::TestWorld w;
  w.Spawn(R"({ "objects": [ { "name": "Hit", "position": [1, 2], "scale": [2, 2, 1], "components": [
      { "type": "ParticleSystem", "burst": 10, "lifetime": 0.5, "lifetimeSpread": 0, "speedMin": 4, "speedMax": 4,
        "direction": 90, "spread": 0, "gravity": 0, "sizeStart": 0.5, "sizeEnd": 0, "sizeSpread": 0,
        "colorStart": [1, 1, 1, 1], "colorEnd": [1, 1, 1, 0] } ] } ] })");
  // Notes the first draw after seed 7, then seeds again. If the particles drew from this source,
  // the draw at the end of the test would no longer match.
  Random::InitState(7);
  const int expected = Random::Range(0, 1000000);
  Random::InitState(7);
  auto* ps = w.FindComponent<ParticleSystem>("Hit");
  w.Step(1, 0.1f);  // Start emits, then the first update moves them
  ASSERT_EQ(ps->Particles().size(), 10u);
  const auto& p = ps->Particles().front();
  EXPECT_NEAR(p.position.x, 1, 1e-4);
  EXPECT_NEAR(p.position.y, 2 + 4 * 2 * 0.1, 1e-3);   // speed scaled by the object's scale
  EXPECT_NEAR(ps->SizeOf(p), 0.5f * 2 * 0.8f, 1e-3);  // a fifth of the life gone
  EXPECT_NEAR(ps->ColorOf(p).a, 0.8f, 1e-3);
  // Brings the total to 0.6 s, past the 0.5 s lifetime, so the whole burst must be gone.
  w.Step(5, 0.1f);
  EXPECT_TRUE(ps->Particles().empty());
  EXPECT_EQ(Random::Range(0, 1000000), expected);
}

}  // namespace

namespace {

// A nine-sliced picture stretches its middle row and column: without them a stretched panel or
// pill is hollow (its slices leave the inside empty).
TEST(GameArtTest, EveryNineSlicedPictureHasAMiddleRowAndColumnToStretch) {
  const fs::path art = fs::path(GAPSTRIKE_SOURCE_DIR) / "assets" / "art";
  int sliced = 0;
  for (const auto& entry : fs::recursive_directory_iterator(art)) {
    if (entry.path().extension() != ".json") continue;
    const std::string name = fs::relative(entry.path(), art).replace_extension().string();
    const SpriteRecipe recipe = SpriteRecipe::FromFile(entry.path().string(), name);
    if (!recipe.sliced) continue;
    ++sliced;
    const auto [l, b, r, t] = recipe.border;
    // Strictly less, because borders that add up to the full width leave nothing to stretch: 8 + 8
    // in a picture 16 wide fails, in one 17 wide it leaves one column.
    EXPECT_LT(l + r, static_cast<float>(recipe.width)) << name << ": no middle column";
    EXPECT_LT(b + t, static_cast<float>(recipe.height)) << name << ": no middle row";
  }
  // Without this the test would pass having checked nothing, should no recipe be sliced.
  EXPECT_GT(sliced, 0);
}

}  // namespace
