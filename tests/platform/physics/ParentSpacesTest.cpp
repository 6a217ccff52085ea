// The parents' spaces kept for one pass over their children: a child's position is exactly the
// one Object::Position() gives, and a parent turned between passes is read anew, so the collider
// it carries into a trigger's way is still hit.
#include <bit>
#include <cstdint>

#include "PhysicsFixture.h"
#include "core/Object.h"
#include "physics/ParentSpaces.h"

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

}  // namespace
