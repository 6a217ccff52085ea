// The parents' spaces kept for one pass over their children: a child's position is exactly the
// one Object::Position() gives, and a parent turned between passes is read anew, so the collider
// it carries into a trigger's way is still hit.
#include <bit>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "PhysicsFixture.h"
#include "core/Object.h"
#include "physics/ParentSpaces.h"
#include "physics/Placement.h"

using namespace engine;
using namespace physics_test;

namespace {

void ExpectSameBits(Vec3 a, Vec3 b) {
  EXPECT_EQ(std::bit_cast<uint32_t>(a.x), std::bit_cast<uint32_t>(b.x));
  EXPECT_EQ(std::bit_cast<uint32_t>(a.y), std::bit_cast<uint32_t>(b.y));
  EXPECT_EQ(std::bit_cast<uint32_t>(a.z), std::bit_cast<uint32_t>(b.z));
}

TEST_F(PhysicsTest, AChildReadThroughItsParentsKeptSpaceIsWhereObjectPositionPutsIt) {
  Object* outer = w.world().CreateObject("Outer");
  outer->localPosition = {0.3f, -1.7f, 0};
  outer->localScale = {1.3f, 0.7f, 1};
  outer->SetLocalEulerAngles({0, 0, 33.3f});
  Object* ring = w.world().CreateObject("Ring");
  ring->SetParent(outer, false);
  ring->localPosition = {0.1f, 2.9f, 0};
  ring->SetLocalEulerAngles({0, 0, 1234.567f});
  Object* a = w.world().CreateObject("A");
  Object* b = w.world().CreateObject("B");
  a->SetParent(ring, false);
  b->SetParent(ring, false);
  a->localPosition = {1.1f, 0.35f, 0.5f};
  b->localPosition = {-0.7f, 1.9f, 0};
  ParentSpaces parents;
  ExpectSameBits(parents.Position(*a), a->Position());
  ExpectSameBits(parents.Position(*b), b->Position());
  ExpectSameBits(parents.Position(*ring), ring->Position());
  ExpectSameBits(parents.Position(*outer), outer->Position());

  // A new pass reads the parent again.
  ring->SetLocalEulerAngles({0, 0, 7.25f});
  parents.Clear();
  ExpectSameBits(parents.Position(*a), a->Position());
}

void ExpectSameBits(const WorldPlacement& a, const WorldPlacement& b) {
  for (auto [x, y] : {std::pair{a.position.x, b.position.x}, std::pair{a.position.y, b.position.y},
                      std::pair{a.angle, b.angle}, std::pair{a.scale.x, b.scale.x}, std::pair{a.scale.y, b.scale.y}})
    EXPECT_EQ(std::bit_cast<uint32_t>(x), std::bit_cast<uint32_t>(y));
}

// A kept reading, pass after pass, is the placement worked out afresh to the last bit, whatever
// changed in between: the child, its parent, an object higher up, or the chain itself.
TEST_F(PhysicsTest, AKeptPlacementIsTheFreshOneAfterEveryKindOfChange) {
  Object* top = w.world().CreateObject("Top");
  Object* ring = w.world().CreateObject("Ring");
  Object* other = w.world().CreateObject("Other");
  Object* child = w.world().CreateObject("Child");
  ring->SetParent(top, false);
  child->SetParent(ring, false);
  top->localPosition = {0.3f, -1.7f, 0};
  top->localScale = {1.3f, 0.7f, 1};
  ring->localPosition = {0.1f, 2.9f, 0};
  child->localPosition = {1.1f, 0.35f, 0};
  other->localScale = {0.9f, 1.1f, 1};
  struct Case {
    const char* change;
    std::function<void()> apply;
    Placement::Change expected;
  };
  const std::vector<Case> cases = {
      {"nothing", [] {}, Placement::Change::None},
      {"the child moved", [&] { child->localPosition.x += 0.25f; }, Placement::Change::Moved},
      {"the child scaled",
       [&] {
         child->localScale = {0.5f, 0.25f, 1};
       },
       Placement::Change::Moved},
      {"the parent turned",
       [&] {
         ring->SetLocalEulerAngles({0, 0, 1234.567f});
       },
       Placement::Change::Moved},
      {"the top turned and scaled",
       [&] {
         top->SetLocalEulerAngles({0, 0, 33.3f});
         top->localScale = {1.7f, 0.3f, 1};
       },
       Placement::Change::Moved},
      {"the parent went under another", [&] { ring->SetParent(other, false); }, Placement::Change::Reparented},
      {"the child went to the top", [&] { child->SetParent(top, false); }, Placement::Change::Reparented},
  };
  ParentSpaces parents;
  Placement kept;
  Placement::Change change = Placement::Change::None;
  kept.Read(*child, &change, parents);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    c.apply();
    parents.Clear();
    const WorldPlacement& read = kept.Read(*child, &change, parents);
    EXPECT_EQ(change, c.expected);
    ExpectSameBits(read, Placement::Now(*child));
  }
}

// A body's object put back where the physics moved it, through its parent's kept space, lands
// exactly where Object::SetPosition puts it, under every kind of chain: none, turned, scaled
// unevenly, mirrored, flattened to nothing along one axis, and the chain of a child that turns
// back the whole way.
TEST_F(PhysicsTest, APositionSetThroughAKeptSpaceIsTheOneObjectSetPositionSets) {
  struct Link {
    Vec3 position;
    float turn;
    Vec3 scale;
  };
  struct Case {
    const char* chain;
    std::vector<Link> links;  // from the top down to the moved object's parent
  };
  const std::vector<Case> cases = {
      {"no parent", {}},
      {"plain", {{{0, 0, 0}, 0, {1, 1, 1}}}},
      {"turned and moved", {{{0.3f, -1.7f, 0.5f}, 33.3f, {1, 1, 1}}}},
      {"scaled unevenly", {{{0.1f, 2.9f, 0}, 1234.567f, {1.3f, 0.7f, 2}}}},
      {"mirrored", {{{-4, 1, 0}, -90, {-1, 1, 1}}}},
      {"flat along y", {{{0, 0, 0}, 12, {2, 0, 1}}}},
      {"deep, turned back",
       {{{1, 2, 0}, 45, {1.5f, 1.5f, 1}}, {{0.25f, -0.5f, 0}, -45, {0.5f, 2, 1}}, {{3, 0, 0}, 720.5f, {1, -1, 1}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chain);
    Object* parent = nullptr;
    for (const Link& l : c.links) {
      Object* o = w.world().CreateObject("Link");
      if (parent) o->SetParent(parent, false);
      o->localPosition = l.position;
      o->SetLocalEulerAngles({0, 0, l.turn});
      o->localScale = l.scale;
      parent = o;
    }
    Object* moved = w.world().CreateObject("Moved");
    Object* fresh = w.world().CreateObject("Fresh");
    if (parent) {
      moved->SetParent(parent, false);
      fresh->SetParent(parent, false);
    }
    for (const Vec3 target :
         {Vec3{0, 0, 0}, Vec3{-0.0f, 0.0f, 0}, Vec3{1.7f, -3.3f, 0.25f}, Vec3{-123.4f, 56.7f, -1}}) {
      ParentSpaces parents;
      parents.SetPosition(*moved, target);
      fresh->SetPosition(target);
      ExpectSameBits(moved->localPosition, fresh->localPosition);
    }
  }
}

// Two colliders share one turning parent; the parent is turned from code between steps so that
// the far one comes into a resting trigger's way, and the near one leaves it.
TEST_F(PhysicsTest, AColliderCarriedByATurnedParentIsHitWhereItIsNow) {
  Object* ring = Spawn(R"({"name":"Ring","position":[0,0]})");
  Object* near = Spawn(R"({"name":"Near","position":[0,1],"components":[
                            {"type":"BoxCollider2D","size":[0.05,0.5]},{"type":"ContactLog"}]})");
  Object* far = Spawn(R"({"name":"Far","position":[0,-1],"components":[
                           {"type":"BoxCollider2D","size":[0.05,0.5]},{"type":"ContactLog"}]})");
  near->SetParent(ring);
  far->SetParent(ring);
  Spawn(R"({"name":"Trigger","position":[1,0],"components":[{"type":"Rigidbody2D","bodyType":1},
             {"type":"CircleCollider2D","isTrigger":true,"radius":0.1},{"type":"ContactLog"}]})");
  w.Step(5, 0.02f);
  ASSERT_TRUE(gHeard.empty());
  ring->SetLocalEulerAngles({0, 0, 90});  // Far goes from (0, -1) to (1, 0), Near to (-1, 0)
  w.Step(2, 0.02f);
  EXPECT_EQ(HeardBy("Far"), std::vector<std::string>{"Trigger"});
  EXPECT_TRUE(HeardBy("Near").empty());
}

// The fragments of a turning ring have their origin at the ring's centre and their shapes far out:
// a trigger that flies across the ring while it turns hears the fragment whose shape it meets, and
// not the one on the far side, whose origin it passes just as near.
TEST_F(PhysicsTest, ARingFragmentWhoseShapeLiesFarFromItsOriginIsHitWhereItsShapeIs) {
  Object* ring = Spawn(R"({"name":"Ring","position":[0,0]})");
  Object* near = Spawn(R"({"name":"Near","components":[
                            {"type":"BoxCollider2D","size":[0.5,0.05],"offset":[0,2]},{"type":"ContactLog"}]})");
  Object* far = Spawn(R"({"name":"Far","rotation":[0,0,180],"components":[
                           {"type":"BoxCollider2D","size":[0.5,0.05],"offset":[0,2]},{"type":"ContactLog"}]})");
  near->SetParent(ring);
  far->SetParent(ring);
  Object* trigger = Spawn(R"({"name":"Trigger","position":[0,1],"components":[{"type":"Rigidbody2D","bodyType":1},
             {"type":"CircleCollider2D","isTrigger":true,"radius":0.1},{"type":"ContactLog"}]})");
  w.Step(2, 0.02f);
  ASSERT_TRUE(gHeard.empty());
  for (int i = 1; i <= 20; ++i) {
    trigger->localPosition.y += 0.1f;
    ring->SetLocalEulerAngles({0, 0, 0.2f * static_cast<float>(i)});
    w.Step(1, 0.02f);
  }
  EXPECT_EQ(HeardBy("Near"), std::vector<std::string>{"Trigger"});
  EXPECT_TRUE(HeardBy("Far").empty());
}

}  // namespace
