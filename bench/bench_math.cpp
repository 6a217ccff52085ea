// Cost of one easing evaluation (the shield evaluates one per frame while turning) and of one
// pick of distinct gap or coin slots.
#include <benchmark/benchmark.h>

#include "common/Math.h"
#include "core/Log.h"
#include "core/Random.h"

static void BM_Interpolate(benchmark::State& state) {
  const auto type = static_cast<LerpType>(state.range(0));
  float t = 0.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Utils::Math::Interpolate(type, t));
    t += 0.001f;
    if (t > 1.0f) t = 0.0f;
  }
}
BENCHMARK(BM_Interpolate)->DenseRange(0, 12);

// count numbers out of max slots, with neighbours forbidden, as the shield picks its gaps.
static void BM_GetUniqueRandomNumbers(benchmark::State& state) {
  const auto count = static_cast<int32_t>(state.range(0));
  const auto max = static_cast<int32_t>(state.range(1));
  engine::Random::InitState(42);
  for (auto _ : state) benchmark::DoNotOptimize(Utils::Math::GetUniqueRandomNumbers(count, 0, max, true));
}
BENCHMARK(BM_GetUniqueRandomNumbers)->Args({2, 12})->Args({4, 16})->Args({8, 32});

// A range too narrow: every surplus number spends its count * 50 draws and logs.
static void BM_GetUniqueRandomNumbersGivingUp(benchmark::State& state) {
  engine::Log::SetEcho(false);
  engine::Random::InitState(42);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Utils::Math::GetUniqueRandomNumbers(3, 0, 2, false));
    engine::Log::Clear();
  }
}
BENCHMARK(BM_GetUniqueRandomNumbersGivingUp);

BENCHMARK_MAIN();
