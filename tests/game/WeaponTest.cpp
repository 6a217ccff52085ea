// The thrown weapon on the real Game screen: taps, the flight rule, the flag table through its
// contacts (reported directly, and once through real physics), the hit effect, the weapon
// manager, and the coin and fragment contacts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "GameFixture.h"
#include "audio/AudioSource.h"
#include "common/SettingsManager.h"
#include "core/Loader.h"
#include "game/Coin.h"
#include "game/GameUtils.h"
#include "game/ShieldFragment.h"
#include "physics/BoxCollider2D.h"
#include "physics/PolygonCollider2D.h"
#include "render/SpriteLoader.h"
#include "render/VectorPainter.h"
#include "ui/RectLayout.h"

namespace {

// The weapon's resting place. Flights start here, and a finished hit or a reset brings the weapon
// back to exactly this point, which is why the tests compare it without a tolerance.
constexpr engine::Vec3 kStart{0, -10, 0};

class WeaponTest : public GameTest {
 protected:
  // Counts throws by their sound, so a tap that was ignored shows up as an unchanged number.
  size_t Throws() { return audio().CountOf("throw_medium"); }
};

TEST_F(WeaponTest, ATapOutsidePlayIsIgnoredAndAFlightFreezesUntilPlayReturns) {
  OpenGame();
  game().State(GameState::GameOver);
  Throw();
  EXPECT_EQ(weapon().GetObject().Position(), kStart);
  EXPECT_TRUE(weapon().IsLoaded());
  EXPECT_EQ(Throws(), 0u);

  game().State(GameState::Play);
  Throw();
  EXPECT_TRUE(weapon().CanMove());
  EXPECT_EQ(Throws(), 1u);
  // Taken in mid-flight. Under EnemyDead five frames must leave exactly this position, and the
  // first frame back in Play must move on from it, so the flight is paused and not cancelled.
  const engine::Vec3 at = weapon().GetObject().Position();
  EXPECT_GT(at.y, kStart.y);
  game().State(GameState::EnemyDead);
  tw->Step(5, kFrame);
  EXPECT_EQ(weapon().GetObject().Position(), at);
  game().State(GameState::Play);
  tw->Step(1, kFrame);
  EXPECT_GT(weapon().GetObject().Position().y, at.y);
}

TEST_F(WeaponTest, ATapWhileTheWeaponIsNotLoadedDoesNothing) {
  OpenGame();
  Throw();
  Throw();
  // The first throw unloads the weapon, so the second tap adds no sound.
  EXPECT_EQ(Throws(), 1u);
}

TEST_F(WeaponTest, APressOnAButtonIsNotAThrow) {
  OpenGame();
  game().PanelLevelUp->SetActive(true);
  // The press lands at the centre of the button while the game is in play and the weapon is
  // loaded, so only the button under it keeps it from being a throw.
  tw->Press(engine::ui::CanvasRect(*tw->Find("Level Continue Button")).Center());
  tw->Step(1, kFrame);
  EXPECT_FALSE(game().PanelLevelUp->ActiveSelf());  // the press went to the button
  EXPECT_TRUE(weapon().IsLoaded());
  EXPECT_EQ(weapon().GetObject().Position(), kStart);
}

struct Flight {
  int32_t speed;
  float dt;
  float share;  // of the remaining way covered in the frame of the tap
};

class WeaponFlightTest : public WeaponTest, public ::testing::WithParamInterface<Flight> {};

TEST_P(WeaponFlightTest, EachFrameCoversDtTimesSpeedOfTheRemainingWay) {
  OpenGame();
  // Works on a copy, so the changed speed does not reach the shared record that other tests use.
  // The weapon then points at a local variable, which is why the pointer is cleared before the
  // test returns.
  WeaponInformation fast = *weapon().Information;
  fast.Speed = GetParam().speed;
  weapon().Information = &fast;
  tw->Press({540, 300});
  tw->Step(1, GetParam().dt);
  // The way from -10 to the target at 7 is 17 long. Speed 5 at 0.02 seconds covers 5 * 0.02 = 0.1
  // of it, which puts the weapon at -8.3 after the frame of the tap.
  EXPECT_NEAR(weapon().GetObject().Position().y, -10 + 17 * GetParam().share, 1e-4);
  weapon().Information = nullptr;  // the record goes with this test; the weapon must not read it
}

INSTANTIATE_TEST_SUITE_P(Shares, WeaponFlightTest,
                         ::testing::Values(Flight{5, 0.02f, 0.1f}, Flight{6, 1.0f / 60, 0.1f}, Flight{60, 0.02f, 1.0f},
                                           Flight{12, 0.1f, 1.0f}));

TEST_F(WeaponTest, AnEnemyContactKeepsTheWeaponFlyingUntilTheHitClipHasRun) {
  OpenGame();
  Throw();
  const int32_t health = enemy().Health;
  weapon().OnTriggerEnter2D(Probe("Enemy Armature"));
  EXPECT_EQ(enemy().Health, health - 10);
  EXPECT_TRUE(weapon().CanMove());
  EXPECT_FALSE(weapon().IsLoaded());
  // Still flying: a coin now gives gold, and a fragment now would end the game.
  weapon().OnTriggerEnter2D(Probe("Coin"));
  EXPECT_EQ(DataContainer::Player::Gold(), 2);
  // The return has two stages. After 0.1 seconds and a frame the weapon is back at its start but
  // cannot be thrown yet; it is loaded again only within the next 0.25 seconds.
  tw->StepSeconds(0.1, kFrame);
  tw->Step(1, kFrame);
  EXPECT_FALSE(weapon().CanMove());
  EXPECT_EQ(weapon().GetObject().Position(), kStart);
  EXPECT_FALSE(weapon().IsLoaded());
  tw->StepSeconds(0.25, kFrame);
  EXPECT_TRUE(weapon().IsLoaded());
}

TEST_F(WeaponTest, AShieldContactStopsTheWeaponUntilReset) {
  OpenGame();
  Throw();
  // This second tap falls in the flight and is ignored, so the contact below still meets the first
  // throw.
  Throw();
  weapon().OnTriggerEnter2D(Probe("Shield Fragment"));
  EXPECT_EQ(game().State(), GameState::GameOver);
  EXPECT_FALSE(weapon().CanMove());
  const engine::Vec3 stuck = weapon().GetObject().Position();
  // A hit on the enemy would have brought the weapon back well within a second. After a shield
  // contact nothing does so until ResetWeapon is called.
  tw->StepSeconds(1, kFrame);
  EXPECT_EQ(weapon().GetObject().Position(), stuck);
  EXPECT_FALSE(weapon().IsLoaded());
  weapon().ResetWeapon();
  EXPECT_EQ(weapon().GetObject().Position(), kStart);
  EXPECT_TRUE(weapon().IsLoaded());
  EXPECT_FALSE(weapon().CanMove());
}

TEST_F(WeaponTest, AWeaponAtRestTouchesNothingAndUnknownTagsAreIgnored) {
  OpenGame();
  const int32_t health = enemy().Health;
  // Both contacts come before the throw. Had the fragment counted, the game would be over and the
  // throw below would be ignored, leaving CanMove false at the end.
  weapon().OnTriggerEnter2D(Probe("Enemy Armature"));
  weapon().OnTriggerEnter2D(Probe("Shield Fragment"));
  Throw();
  weapon().OnTriggerEnter2D(Probe("Untagged"));
  EXPECT_EQ(enemy().Health, health);
  EXPECT_EQ(game().State(), GameState::Play);
  EXPECT_TRUE(weapon().CanMove());
}

TEST_F(WeaponTest, AThrowThroughAnOpenRingHitsTheEnemyThroughRealPhysics) {
  OpenGame();
  // With every piece's collider off, the throw gets through at any angle of the ring, so the
  // result does not hang on where the gap happens to be.
  for (auto& piece : shield().Pieces) piece->GetComponent<engine::PolygonCollider2D>()->SetEnabled(false);
  const int32_t health = enemy().Health;
  Throw();
  // The loop ends on the first loss of health. The limit of 60 frames turns a miss into a failed
  // check instead of an endless loop.
  for (int i = 0; i < 60 && enemy().Health == health; ++i) tw->Step(1, kFrame);
  EXPECT_EQ(enemy().Health, health - 10);
  EXPECT_EQ(game().State(), GameState::Play);
  tw->StepSeconds(0.5, kFrame);
  EXPECT_EQ(weapon().GetObject().Position(), kStart);
  EXPECT_TRUE(weapon().IsLoaded());
  EXPECT_EQ(enemy().Health, health - 10);  // one contact, and the jump back touched nothing
}

TEST_F(WeaponTest, AThrowIntoAClosedRingIsGameOverOnTheFragment) {
  OpenGame();
  for (auto& piece : shield().Pieces) piece->GetComponent<engine::PolygonCollider2D>()->SetEnabled(true);
  shield().StopAllRoutines();  // no gap opens
  Throw();
  for (int i = 0; i < 60 && game().State() == GameState::Play; ++i) tw->Step(1, kFrame);
  EXPECT_EQ(game().State(), GameState::GameOver);
  const float y = weapon().GetObject().Position().y;
  // The bounds are taken at scale one and relative to the weapon, so its height has to be added to
  // get the tip's place in the world.
  const float tip = weapon().GetComponent<engine::Collider2D>()->Bounds({1, 1}).max.y;
  // In numbers, the tip must have passed 3.9 - 4.187 = -0.287, and the weapon's own position must
  // still be below 3.9 - 3.105 = 0.795.
  EXPECT_GT(y + tip, 3.9f - 3.95f * 1.06f);  // stopped where it met the ring's near side
  EXPECT_LT(y, 3.9f - 3.45f * 0.9f);
}

// The weapon's collider against its painted picture: what the player sees crossing a fragment is
// what meets it. Every painted pixel lies inside the collider, and most of the collider is painted
// (a stack of boxes also covers the gaps between a trident's prongs or a tail's ribbons).
class WeaponOutlineTest : public WeaponTest, public ::testing::WithParamInterface<const char*> {};

// Tells whether a point is in a convex piece whose corners run counter-clockwise: it must not lie
// to the right of an edge by more than the tolerance. The tolerance is a distance in the units of
// the vertices.
bool Inside(const engine::ColliderPiece& piece, engine::Vec2 p, float tolerance) {
  const auto& v = piece.vertices;
  for (size_t i = 0; i < v.size(); ++i) {
    const engine::Vec2 a = v[i], b = v[(i + 1) % v.size()];
    const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    // The cross product is the distance from the edge times the edge's length, so the tolerance is
    // scaled by that length too. For an edge from (0,0) to (2,0) and the point (1,-0.1) it is
    // -0.2: outside with a tolerance of 0.05 (limit -0.1), inside with 0.2 (limit -0.4).
    if (cross < -tolerance * std::hypot(b.x - a.x, b.y - a.y)) return false;
  }
  return true;
}

TEST_P(WeaponOutlineTest, TheColliderCoversThePaintedPictureAndLittleMore) {
  OpenGame(0, GetParam());
  const auto* collider = weapon().GetComponent<engine::PolygonCollider2D>();
  ASSERT_NE(collider, nullptr);
  // The pieces are built for scale one just below, so they match the weapon on the screen only if
  // its real scale is one as well.
  ASSERT_EQ(weapon().GetObject().LossyScale(), (engine::Vec3{1, 1, 1}));
  std::vector<engine::ColliderPiece> pieces;
  collider->BuildPieces({1, 1}, pieces);
  const engine::SpriteRecipe* recipe = engine::SpriteLoader::RecipeOf(weapon().Information->Artwork);
  ASSERT_NE(recipe, nullptr);

  constexpr int kScale = 2;  // painted at twice the recipe's size, so thin edges count
  const int w = recipe->width * kScale, h = recipe->height * kScale;
  std::vector<uint32_t> pixels;
  engine::VectorPainter::Paint(*recipe, pixels, w, h);
  const float unit = recipe->pixelsPerUnit * kScale;  // painted pixels per world unit
  const float halfPixel = 0.5f / unit;
  int painted = 0, paintedOutside = 0, inCollider = 0, paintedInCollider = 0;
  // Each pixel's centre is turned into units measured from the pivot, the space the collider uses.
  // For a recipe 100 wide with 100 pixels per unit and its pivot in the middle, column 0 lies at
  // 0.5 / 200 - 0.5 = -0.4975.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Rows run from the top; the pivot is measured from the bottom-left corner.
      const engine::Vec2 p{(x + 0.5f) / unit - recipe->pivot.x * recipe->width / recipe->pixelsPerUnit,
                           (h - y - 0.5f) / unit - recipe->pivot.y * recipe->height / recipe->pixelsPerUnit};
      const uint32_t alpha = pixels[static_cast<size_t>(y * w + x)] >> 24;
      const bool in = std::any_of(pieces.begin(), pieces.end(), [&](auto& c) { return Inside(c, p, halfPixel); });
      // Two limits are used on purpose. Only pixels at least about half opaque have to lie inside
      // the collider, while the fainter ones from 32 up still count as painted when the collider's
      // share is measured, so soft edges never count against it.
      if (alpha >= 128) {
        ++painted;
        paintedOutside += in ? 0 : 1;
      }
      if (in) {
        ++inCollider;
        paintedInCollider += alpha >= 32 ? 1 : 0;
      }
    }
  EXPECT_EQ(paintedOutside, 0) << "of " << painted << " painted pixels";
  EXPECT_GE(paintedInCollider, inCollider * 3 / 5) << "painted share of the collider";  // gaps between prongs
}

INSTANTIATE_TEST_SUITE_P(Weapons, WeaponOutlineTest,
                         ::testing::Values("A001", "A002", "A003", "A004", "A005", "A006", "A007", "A008", "A009"));

struct Effect {
  int32_t arcane;
  float scale;
};

class HitEffectTest : public WeaponTest, public ::testing::WithParamInterface<Effect> {};

// The scale is 2 plus the arcane value divided by 10 in whole numbers: 9 stays at 2, 10 gives 3
// and 25 gives 4. The division cuts towards zero, so -15 gives -1 and a scale of 1, where rounding
// down would give 0.
TEST_P(HitEffectTest, TheEffectIsScaledByTheExtraDamage) {
  OpenGame();
  WeaponInformation record = *weapon().Information;
  record.ArcaneDamege = GetParam().arcane;
  weapon().Information = &record;
  Throw();
  // Read before the contact, because the effect belongs 2 units above the place where the weapon
  // was hit, whatever the weapon does next.
  const engine::Vec3 at = weapon().GetObject().Position();
  weapon().OnTriggerEnter2D(Probe("Enemy Armature"));
  // The reference turns empty once the object is destroyed, so the effect's end can be checked
  // without touching a dead object.
  engine::Ref<engine::Object> effect(weapon().HitEffect());
  ASSERT_TRUE(effect);
  const float scale = GetParam().scale;
  EXPECT_EQ(effect->localScale, (engine::Vec3{scale, scale, scale}));
  EXPECT_EQ(effect->Position(), (at + engine::Vec3{0, 2, 0}));
  EXPECT_EQ(effect->layer, engine::Layers::NameToLayer("VFx"));
  // Without a parent the effect is not carried along when the weapon jumps back to its start.
  EXPECT_EQ(effect->Parent(), nullptr);
  // The two waits bracket the lifetime: still there after 0.9 seconds, gone after 1.1.
  tw->StepSeconds(0.9, kFrame);
  EXPECT_TRUE(effect);
  tw->StepSeconds(0.2, kFrame);
  EXPECT_FALSE(effect);
  // The changed record is a local variable, so the weapon gets the game's own record back before
  // the test returns.
  weapon().Information = game().CurrentWeaponInformation();
}

INSTANTIATE_TEST_SUITE_P(ExtraDamage, HitEffectTest,
                         ::testing::Values(Effect{0, 2}, Effect{9, 2}, Effect{10, 3}, Effect{19, 3}, Effect{25, 4},
                                           Effect{-15, 1}));

class HitEffectSoundTest : public WeaponTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HitEffectSoundTest, TheEffectsSoundFollowsTheSoundSetting) {
  SettingsManager::IsSoundOn = GetParam();
  OpenGame();
  Throw();
  weapon().OnTriggerEnter2D(Probe("Enemy Armature"));
  // The effect and its source exist with either setting; only the volume differs.
  EXPECT_FLOAT_EQ(weapon().HitEffect()->GetComponent<engine::AudioSource>()->Volume(), GetParam() ? 1.0f : 0.0f);
}

INSTANTIATE_TEST_SUITE_P(SoundOnOff, HitEffectSoundTest, ::testing::Bool());

TEST_F(WeaponTest, ResetAfterAHitRemovesTheEffect) {
  OpenGame();
  Throw();
  weapon().OnTriggerEnter2D(Probe("Enemy Armature"));
  tw->Step(1, kFrame);
  engine::Ref<engine::Object> effect(weapon().HitEffect());
  weapon().ResetWeapon();
  // Two frames after the hit is far short of the effect's usual lifetime of about a second, so its
  // end here is due to the reset.
  tw->Step(1, kFrame);
  EXPECT_FALSE(effect);
}

TEST_F(WeaponTest, GetWeaponReturnsTheFirstTemplateWithTheCode) {
  auto other = tw->Parse(R"({ "name": "Second Knife", "components": [
      { "type": "WeaponController", "Information": { "asset": "weapon/Knife" } } ] })",
                         "second-knife.json");
  SpawnManagers();
  WeaponManager& manager = *WeaponManager::Instance;
  // The added template shares the Knife record, so two entries now answer to "A001" and the
  // earlier one must win. The codes below also show that letter case counts and that an empty code
  // finds nothing.
  manager.Weapons.push_back(other->Root());
  EXPECT_EQ(manager.GetWeapon("A001"), engine::Loader::TemplateRoot("weapons/A001"));
  EXPECT_EQ(manager.GetWeapon("A003"), engine::Loader::TemplateRoot("weapons/A003"));
  EXPECT_EQ(manager.GetWeapon("a001"), nullptr);
  EXPECT_EQ(manager.GetWeapon(""), nullptr);
}

TEST_F(WeaponTest, TheFirstWeaponManagerStaysForTheRun) {
  SpawnManagers();
  WeaponManager* first = WeaponManager::Instance.Get();
  auto later = tw->Spawn(R"({ "objects": [ { "name": "Later", "components": [ { "type": "WeaponManager" } ] } ] })");
  // Held by reference because the newcomer's object is expected to be destroyed within the next
  // step, while Instance keeps pointing at the first manager, even across a change of screen.
  engine::Ref<engine::Object> laterRef(later.front());
  tw->Step(1, kFrame);
  EXPECT_EQ(WeaponManager::Instance.Get(), first);
  EXPECT_FALSE(laterRef);
  world().LoadScreenNow("Game");
  EXPECT_EQ(WeaponManager::Instance.Get(), first);
}

class CoinTest : public WeaponTest {
 protected:
  Coin& coin() {
    for (auto& c : shield().Coins)
      if (c->ActiveSelf()) return *c->GetComponent<Coin>();
    // Stops the test with a clear message when no coin is active, since there would be no
    // component to return.
    throw std::logic_error("no coin is shown");
  }
};

TEST_F(CoinTest, ACoinStaysUprightAsTheShieldTurns) {
  OpenGame();
  tw->StepSeconds(0.5, kFrame);
  // Makes sure the shield has really turned; otherwise an upright coin would prove nothing.
  EXPECT_NE(shield().GetObject().EulerAngles().z, 0);
  const float z = coin().GetObject().EulerAngles().z;
  // A tiny turn backwards may read as just under 360 degrees instead of just under 0, so both ends
  // of the range count as upright.
  EXPECT_TRUE(z < 1e-3f || z > 360 - 1e-3f) << z;
}

TEST_F(CoinTest, AnyContactCollectsTheCoinWithAnEffectThatLastsTwoSeconds) {
  OpenGame();
  Coin& c = coin();
  const size_t objects = world().Roots().size();
  c.OnTriggerEnter2D(Probe("Anything"));
  EXPECT_FALSE(c.GetObject().ActiveSelf());
  EXPECT_EQ(audio().CountOf("coin_hit"), 1u);
  EXPECT_EQ(audio().CountOf("coin_collect"), 1u);
  engine::Ref<engine::Object> effect(world().Find("Coin Collect"));
  ASSERT_TRUE(effect);
  EXPECT_EQ(effect->Position(), c.GetObject().Position());
  EXPECT_GT(world().Roots().size(), objects);
  // The effect outlives the hidden coin: it is there after 1.9 seconds and gone after 2.1.
  tw->StepSeconds(1.9, kFrame);
  EXPECT_TRUE(effect);
  tw->StepSeconds(0.2, kFrame);
  EXPECT_FALSE(effect);
  EXPECT_EQ(DataContainer::Player::Gold(), 0);  // the gold comes from the weapon's side
}

TEST_F(CoinTest, ACoinTouchedAfterAGameOverStaysAndPlaysNothing) {
  OpenGame();
  game().State(GameState::GameOver);
  Coin& c = coin();
  c.OnTriggerEnter2D(Probe("Weapon"));
  EXPECT_TRUE(c.GetObject().ActiveSelf());
  EXPECT_EQ(audio().CountOf("coin_hit"), 0u);
}

TEST_F(WeaponTest, AFragmentSoundsOnlyForTheWeapon) {
  OpenGame();
  auto& fragment = *shield().Pieces[0]->GetComponent<ShieldFragment>();
  fragment.OnTriggerEnter2D(Probe("Coin"));
  EXPECT_EQ(audio().CountOf("fragment_hit"), 0u);
  fragment.OnTriggerEnter2D(Probe("Weapon"));
  EXPECT_EQ(audio().CountOf("fragment_hit"), 1u);
}

TEST_F(WeaponTest, TheWeaponsNameIsTheAssetNameOfTheFirstRecordWithTheCode) {
  auto record = std::make_shared<WeaponInformation>();
  // The code is the one the ordinary Knife has, and Name is "Knife" as well. Only the asset name
  // tells the two records apart, so the answer "Test Knife" can come from nowhere else.
  record->Code = "A001";
  record->Name = "Knife";
  engine::Assets::Add("weapon", "Test Knife", record);
  auto other = tw->Parse(R"({ "name": "Test Knife", "components": [
      { "type": "WeaponController", "Information": { "asset": "weapon/Test Knife" } } ] })",
                         "test-knife.json");
  SpawnManagers();
  EXPECT_EQ(Utils::Game::GetWeaponNameFromWeaponCode("A001"), "Knife");
  // Put in front, because the search takes the first template with the code.
  WeaponManager::Instance->Weapons.insert(WeaponManager::Instance->Weapons.begin(), other->Root());
  EXPECT_EQ(Utils::Game::GetWeaponNameFromWeaponCode("A001"), "Test Knife");
  EXPECT_EQ(Utils::Game::GetWeaponNameFromWeaponCode("A003"), "Battle Axe");  // its Name is "Axe"
  // An unknown code and a missing one both give an empty text, not an error.
  EXPECT_EQ(Utils::Game::GetWeaponNameFromWeaponCode("B123"), "");
  EXPECT_EQ(Utils::Game::GetWeaponNameFromWeaponCode(std::nullopt), "");
}

}  // namespace
