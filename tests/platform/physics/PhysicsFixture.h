// Shared pieces of the physics tests: a world with the physics types registered, a component that
// records the contacts its object hears of, and movers that play a thrown weapon and a turning
// shield.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Reflection.h"
#include "core/Testing.h"
#include "core/Time.h"
#include "physics/Collider2D.h"
#include "physics/PhysicsTypes.h"

namespace physics_test {

struct Heard {
  std::string self, other;
  uint64_t frame;
};
inline std::vector<Heard> gHeard;

// Records every contact its object hears of; optionally reacts like the game's handlers do.
class ContactLog : public engine::Component {
 public:
  std::string DisableOnContact;  // name of an object whose collider this handler disables
  bool HideSelf = false;         // hide this object on contact (a coin collecting itself)
  void OnTriggerEnter2D(const engine::Collider2D& other) override {
    gHeard.push_back({Name(), other.GetObject().name, engine::Time::FrameCount()});
    if (!DisableOnContact.empty())
      if (engine::Object* o = GetWorld()->FindIncludingInactive(DisableOnContact))
        o->GetComponent<engine::Collider2D>()->SetEnabled(false);
    if (HideSelf) GetObject().SetActive(false);
  }
  static void Reflect(engine::TypeBuilder<ContactLog>& t) {
    t.Field("DisableOnContact", &ContactLog::DisableOnContact);
    t.Field("HideSelf", &ContactLog::HideSelf);
  }
};

// Moves its object at a constant velocity, frame by frame, from its transform.
class Mover : public engine::Component {
 public:
  engine::Vec2 Velocity{0, 0};
  void Update() override {
    engine::Vec3 p = GetObject().Position();
    p.x += Velocity.x * engine::Time::DeltaTime();
    p.y += Velocity.y * engine::Time::DeltaTime();
    GetObject().SetPosition(p);
  }
  static void Reflect(engine::TypeBuilder<Mover>& t) { t.Field("Velocity", &Mover::Velocity); }
};

// Turns its object about z, frame by frame.
class Spinner : public engine::Component {
 public:
  float DegreesPerSecond = 0;
  void Update() override {
    engine::Vec3 e = GetObject().LocalEulerAngles();
    e.z += DegreesPerSecond * engine::Time::DeltaTime();
    GetObject().SetLocalEulerAngles(e);
  }
  static void Reflect(engine::TypeBuilder<Spinner>& t) { t.Field("DegreesPerSecond", &Spinner::DegreesPerSecond); }
};

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::testing::ResetProcess();
    engine::RegisterPhysicsTypes();
    engine::Types::RegisterComponent<ContactLog>("ContactLog");
    engine::Types::RegisterComponent<Mover>("Mover");
    engine::Types::RegisterComponent<Spinner>("Spinner");
    gHeard.clear();
  }
  // Names heard by one object, in order.
  static std::vector<std::string> HeardBy(const std::string& self) {
    std::vector<std::string> out;
    for (auto& h : gHeard)
      if (h.self == self) out.push_back(h.other);
    return out;
  }
  engine::Object* Spawn(const std::string& objectJson) { return w.Spawn("{\"objects\":[" + objectJson + "]}").front(); }
  engine::testing::TestWorld w;
};

// A weapon-like trigger: a small box on a kinematic body, recording what it touches.
inline std::string Weapon(const std::string& name, float x, float y, const std::string& extra = "") {
  return R"({"name":")" + name + R"(","tag":"Weapon","position":[)" + std::to_string(x) + "," + std::to_string(y) +
         R"(],"components":[{"type":"Rigidbody2D","bodyType":1},{"type":"BoxCollider2D","isTrigger":true,"size":[0.2,0.1]},)"
         R"({"type":"ContactLog"})" +
         extra + "]}";
}
// A thin static bar, wide along x.
inline std::string Bar(const std::string& name, float x, float y, const std::string& extra = "") {
  return R"({"name":")" + name + R"(","position":[)" + std::to_string(x) + "," + std::to_string(y) +
         R"(],"components":[{"type":"BoxCollider2D","size":[4,0.05]},{"type":"ContactLog")" + extra + "}]}";
}

}  // namespace physics_test
