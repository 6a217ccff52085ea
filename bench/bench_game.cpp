// Gameplay speed: one frame of the play screen in the middle of a level (shield turning, gaps
// changing, the weapon flying and hitting, physics), one judgement of the autoplay's throw
// predictor, building a level, and the whole headless autoplay of the game from a fresh profile
// to the won game.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "app/AutoPlayer.h"
#include "app/GameMain.h"
#include "app/ThrowPredictor.h"
#include "binding/BindingTypes.h"
#include "core/Log.h"
#include "core/Testing.h"
#include "core/Time.h"
#include "data/DataTypes.h"
#include "data/Player.h"
#include "game/Chapter.h"
#include "game/ChapterManager.h"
#include "game/EnemyController.h"
#include "game/GameManager.h"
#include "game/GameTypes.h"
#include "menu/MenuTypes.h"
#include "store/DataFolder.h"
#include "store/KeyValueStore.h"
#include "types/EngineTypes.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kTicksPerFrame = engine::Time::kTicksPerSecond / 60;  // a displayed frame at 60 Hz

// A fresh process state and data folder, every type registered, the managers and the Game screen.
class Play {
 public:
  explicit Play(int32_t level) {
    engine::testing::ResetProcess();
    std::string tmpl = (std::filesystem::temp_directory_path() / "gapstrike-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("no temporary folder");
    _folder = tmpl;
    engine::DataFolder::Set(_folder);
    engine::RegisterAllEngineTypes();
    RegisterBindingTypes();
    RegisterDataTypes();
    RegisterGameTypes();
    RegisterMenuTypes();  // the pause panel's toggle buttons
    engine::Time::SetSimulatedTickStart(1000);
    DataContainer::Player::Level(level);
    world = std::make_unique<engine::testing::TestWorld>();
    world->world().LoadScreenNow("Boot");
    world->world().LoadScreenNow("Game");
    world->Step(2, kFrame);
  }
  ~Play() {
    world.reset();
    engine::KeyValueStore::Close();
    engine::testing::ResetProcess();
    std::filesystem::remove_all(_folder);
  }
  std::unique_ptr<engine::testing::TestWorld> world;

 private:
  std::string _folder;
};

// Displayed frames at 60 Hz (their ticks) of a level in play that nobody touches: the shield
// turning and opening gaps, the idle enemy.
void BM_PlayFrameIdle(benchmark::State& state) {
  Play play(5);
  engine::World& world = play.world->world();
  for (int i = 0; i < 120; ++i) world.RunFrame(kTicksPerFrame);  // well into the level
  for (auto _ : state) world.RunFrame(kTicksPerFrame);
  if (GameManager::Instance->State() != GameState::Play) state.SkipWithError("the level did not stay in play");
}
BENCHMARK(BM_PlayFrameIdle)->Unit(benchmark::kMicrosecond);

// Frames of a level that does not end: the autoplay throws whenever a throw will hit, and the
// enemy has health enough for the whole measurement.
void BM_PlayFrameMidLevel(benchmark::State& state) {
  Play play(5);
  engine::World& world = play.world->world();
  app::AutoPlayer player(std::nullopt);
  ChapterManager::Instance->CurrentChapter()->CurrentEnemy()->Health = 1 << 30;
  for (int i = 0; i < 120; ++i) {  // well into the level: gaps open, the shield turning
    player.BeforeFrame(world);
    world.RunFrame(kTicksPerFrame);
    player.AfterFrame(world);
  }
  for (auto _ : state) {
    player.BeforeFrame(world);
    world.RunFrame(kTicksPerFrame);
    player.AfterFrame(world);
  }
  state.counters["throws"] = player.Throws();
  state.counters["hits"] = player.Hits();
  if (player.GameOvers() > 0 || GameManager::Instance->State() != GameState::Play)
    state.SkipWithError("the level did not stay in play");
}
BENCHMARK(BM_PlayFrameMidLevel)->Unit(benchmark::kMicrosecond);

// One judgement of the autoplay's throw predictor (the weapon loaded, the shield turning), as the
// autoplay makes before every displayed frame; the frames between judgements are not counted.
void BM_JudgeAThrow(benchmark::State& state) {
  Play play(5);
  engine::World& world = play.world->world();
  for (int i = 0; i < 120; ++i) world.RunFrame(kTicksPerFrame);  // well into the level
  const GameManager& game = *GameManager::Instance;
  int hits = 0, judged = 0;
  for (auto _ : state) {
    hits += app::ThrowPredictor::Judge(game, engine::Time::TickSeconds).hit ? 1 : 0;
    ++judged;
    state.PauseTiming();
    world.RunFrame(kTicksPerFrame);  // the shield turns on, so each judgement sees another moment
    state.ResumeTiming();
  }
  state.counters["hit_share"] = judged ? static_cast<double>(hits) / judged : 0;
  if (game.State() != GameState::Play) state.SkipWithError("the level did not stay in play");
}
BENCHMARK(BM_JudgeAThrow)->Unit(benchmark::kMicrosecond);

// ChapterManager::SetLevel: a chapter template copied and set up for one level; the frame that
// removes the previous copy is not counted.
void BM_BuildLevel(benchmark::State& state) {
  Play play(0);
  ChapterManager& chapters = *ChapterManager::Instance;
  int32_t level = 0;
  for (auto _ : state) {
    chapters.SetLevel(level);
    state.PauseTiming();
    level = (level + 1) % 36;
    play.world->Step(1, kFrame);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildLevel)->Unit(benchmark::kMicrosecond);

// What `gapstrike --headless --screen Game --autoplay --levels 40` does, from start-up to the
// summary line, on a fresh data folder each time.
void BM_HeadlessAutoplay(benchmark::State& state) {
  engine::Log::SetEcho(false);
  int64_t throws = 0;
  for (auto _ : state) {
    state.PauseTiming();
    engine::testing::ResetProcess();
    engine::Log::SetEcho(false);
    std::string tmpl = (std::filesystem::temp_directory_path() / "gapstrike-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("no temporary folder");
    app::GameOptions options;
    options.headless = true;
    options.screen = "Game";
    options.autoplay = true;
    options.levels = 40;
    options.fps = static_cast<int>(state.range(0));
    options.dataDir = tmpl;
    std::ostringstream out;
    state.ResumeTiming();
    RunGame(options, out);
    state.PauseTiming();
    engine::KeyValueStore::Close();
    std::filesystem::remove_all(tmpl);
    if (out.str().find("game overs 0, won yes") == std::string::npos) state.SkipWithError(out.str().c_str());
    throws += 1;
    state.ResumeTiming();
  }
  state.counters["runs"] = static_cast<double>(throws);
}
BENCHMARK(BM_HeadlessAutoplay)->Arg(60)->Arg(30)->Arg(144)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
