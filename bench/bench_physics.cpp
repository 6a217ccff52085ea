// Cost of one physics step of a level in play: a shield ring of 16 concave polygon fragments
// turning about its centre, 8 coins on it, and a thrown weapon (a kinematic trigger) flying up
// through it and jumping back to its start. And the large table of throws through fragments that
// switch off and on in the frames of the throws: how many pass a fragment that was solid when
// they crossed it, or are stopped by one that was not (both 0), at each frame rate.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "core/Log.h"
#include "core/Testing.h"
#include "physics/Physics2D.h"
#include "physics/PhysicsSystem2D.h"
#include "physics/PhysicsTypes.h"
#include "../tests/platform/physics/ThrowTable.h"

namespace {

// A ring fragment between radii 1.7 and 2.1 covering 22.5 degrees, outer arc then inner arc.
std::string FragmentPoints(int index) {
  const float k = 3.14159265f / 180.0f, from = index * 22.5f, to = from + 22.5f;
  std::string pts;
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < 6; ++i) {
      const float t = pass == 0 ? i / 5.0f : 1.0f - i / 5.0f;
      const float r = pass == 0 ? 2.1f : 1.7f, a = (from + (to - from) * t) * k;
      pts += (pts.empty() ? "[" : ",[") + std::to_string(r * std::cos(a)) + "," + std::to_string(r * std::sin(a)) + "]";
    }
  return "[" + pts + "]";
}

std::string Level() {
  std::string fragments;
  for (int i = 0; i < 16; ++i) {
    const float a = (i * 22.5f + 11.25f) * 3.14159265f / 180.0f;
    std::string coin;
    if (i % 2 == 0)
      coin = R"(,"children":[{"name":"Coin","tag":"Coin","position":[)" + std::to_string(2.4f * std::cos(a)) + "," +
             std::to_string(2.4f * std::sin(a)) + R"(],"components":[{"type":"CircleCollider2D","isTrigger":true,"radius":0.25}]}])";
    fragments += std::string(i ? "," : "") + R"({"name":"Fragment","tag":"Shield Fragment","components":[
        {"type":"PolygonCollider2D","isTrigger":true,"points":)" + FragmentPoints(i) + "}]" + coin + "}";
  }
  return R"({"objects":[
      {"name":"Shield","position":[0,3],"children":[)" + fragments + R"(]},
      {"name":"Weapon","tag":"Weapon","position":[0,-10],"components":[
          {"type":"Rigidbody2D","bodyType":1},{"type":"BoxCollider2D","isTrigger":true,"size":[0.3,1.2]}]}]})";
}

void BM_PhysicsStep(benchmark::State& state) {
  engine::Log::SetEcho(false);
  engine::testing::ResetProcess();
  engine::RegisterPhysicsTypes();
  engine::testing::TestWorld w;
  auto roots = w.Spawn(Level());
  engine::Object* shield = roots[0];
  engine::Object* weapon = roots[1];
  auto& physics = w.world().GetSystem<engine::PhysicsSystem2D>();
  float angle = 0;
  for (auto _ : state) {
    angle -= 1.5f;
    shield->SetLocalEulerAngles({0, 0, angle});
    engine::Vec3 p = weapon->Position();
    if (p.y > 6.9f) {
      weapon->SetPosition({0, -10, 0});
      engine::Physics2D::Teleport(*weapon);
    } else {
      weapon->SetPosition(engine::Vec3::Lerp(p, {0, 7, 0}, 0.1f));
    }
    physics.FixedStep(0.02f);
  }
  state.counters["colliders"] = static_cast<double>(physics.ColliderCount());
}
BENCHMARK(BM_PhysicsStep);

// 2176 throws at each of five frame rates: 10,880 in all.
void BM_SwitchingFragmentThrows(benchmark::State& state) {
  engine::Log::SetEcho(false);
  engine::testing::ResetProcess();
  throw_table::RegisterTypes();
  const int fps = static_cast<int>(state.range(0));
  const auto table = throw_table::Table(2176, 14);
  int passes = 0, ghosts = 0, hits = 0, undecided = 0;
  for (auto _ : state) {
    for (const throw_table::Throw& t : table) {
      const throw_table::Outcome o = throw_table::Play(t, fps);
      hits += o.hit;
      if (std::fabs(o.closest) < 0.03f) ++undecided;
      else if (o.closest < 0 && !o.hit) ++passes;
      else if (o.closest > 0 && o.hit) ++ghosts;
    }
  }
  state.counters["throws"] = static_cast<double>(table.size());
  state.counters["hits"] = hits;
  state.counters["passes"] = passes;
  state.counters["ghosts"] = ghosts;
  state.counters["undecided"] = undecided;
}
BENCHMARK(BM_SwitchingFragmentThrows)->Arg(20)->Arg(30)->Arg(60)->Arg(144)->Arg(240)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
