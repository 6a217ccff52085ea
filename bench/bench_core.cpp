// The engine core: one frame of a world of 1,000 objects each with an idle per-frame component,
// and the copy of a 50-object template.
#include <benchmark/benchmark.h>

#include "core/Reflection.h"
#include "core/Testing.h"

namespace {
class Idle : public engine::Component {
 public:
  int value = 0;
  // DoNotOptimize makes the compiler treat the field as used, so the body is not empty.
  void Update() override { benchmark::DoNotOptimize(value); }
  static void Reflect(engine::TypeBuilder<Idle>& t) { t.Field("value", &Idle::value); }
};

void BM_FrameOf1000IdleObjects(benchmark::State& state) {
  engine::testing::ResetProcess();
  engine::Types::RegisterComponent<Idle>("Idle");
  engine::testing::TestWorld w;
  for (int i = 0; i < 1000; ++i) w.world().CreateObject("o" + std::to_string(i))->AddComponent<Idle>();
  // Two steps run before the timed loop, so whatever new objects cost in their first frames stays
  // out of the figure.
  w.Step(2);
  for (auto _ : state) w.world().Tick(1.0f / 60.0f);
}
BENCHMARK(BM_FrameOf1000IdleObjects)->Unit(benchmark::kMicrosecond);

void BM_Copy50ObjectTemplate(benchmark::State& state) {
  engine::testing::ResetProcess();
  // The template text below names its components by this string, so the two must match.
  engine::Types::RegisterComponent<Idle>("Idle");
  engine::testing::TestWorld w;
  std::string children;
  // 49 children and the root make the 50 objects; i = 0 gets no leading comma, which keeps the
  // JSON array valid.
  for (int i = 0; i < 49; ++i)
    children +=
        std::string(i ? "," : "") + R"({"name":"c)" + std::to_string(i) + R"(","components":[{"type":"Idle"}]})";
  auto t = w.Parse(R"({"name":"T","components":[{"type":"Idle"}],"children":[)" + children + "]}");
  for (auto _ : state) {
    engine::Object* copy = w.world().Instantiate(*t->Root(), nullptr);
    // Only Instantiate is timed: each copy is destroyed off the clock, before the next one is
    // made.
    state.PauseTiming();
    w.world().Destroy(copy);
    w.world().Tick(0);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Copy50ObjectTemplate)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
