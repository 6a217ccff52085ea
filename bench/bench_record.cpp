// Cost of the player service's work on one record, outside HTTP and the database: reading a
// request body (every check of every field) and writing the reply of a stored record.
#include <benchmark/benchmark.h>

#include <string>

#include "server/PlayerEntry.h"

namespace {

// A record as the game sends it, with a long list of weapons.
const std::string kBody = R"({
  "Gold": 1442,
  "Guid": "0a1b2c3d-4e5f-4789-abcd-ef0123456789",
  "Level": 45,
  "Name": "Zoë; \"the\" first",
  "NextRewardTime": "2026-12-23T14:07:45",
  "OwnedWeapons": [ "A001", "A002", "A003", "B001", "B002", "B003", "C001", "C002", "C003", "D001" ],
  "SelectedWeapon": "B002"
})";

}  // namespace

static void BM_ServiceReadsAPlayerBody(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(server::PlayerEntry::Parse(kBody));
}
BENCHMARK(BM_ServiceReadsAPlayerBody);

static void BM_ServiceWritesAPlayerReply(benchmark::State& state) {
  const server::PlayerEntry entry = server::PlayerEntry::Parse(kBody);
  for (auto _ : state) benchmark::DoNotOptimize(entry.ToJson());
}
BENCHMARK(BM_ServiceWritesAPlayerReply);

BENCHMARK_MAIN();
