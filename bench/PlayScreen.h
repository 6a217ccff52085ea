// The Game screen a few seconds into a level, with its backend, for the drawing benchmarks: the
// world is stepped and drawn by the benchmark itself (not through the world's draw step), so
// that it times the drawing alone.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "backend/Backend.h"
#include "binding/BindingTypes.h"
#include "core/Testing.h"
#include "core/Time.h"
#include "data/DataTypes.h"
#include "data/Player.h"
#include "game/GameTypes.h"
#include "menu/MenuTypes.h"
#include "store/DataFolder.h"
#include "types/EngineTypes.h"

namespace bench {

constexpr float kDt = 1.0f / 60;
// The ticks of one displayed frame at 60 Hz.
constexpr int kTicksPerFrame = engine::Time::kTicksPerSecond / 60;

struct PlayScreen {
  explicit PlayScreen(int level = 0, engine::BackendOptions options = {.headless = true}) {
    engine::testing::ResetProcess();
    engine::RegisterAllEngineTypes();
    RegisterBindingTypes();
    RegisterDataTypes();
    RegisterGameTypes();
    RegisterMenuTypes();
    folder = std::filesystem::temp_directory_path() / ("gapstrike-bench-render-" + std::to_string(::getpid()));
    engine::DataFolder::Set(folder);
    backend = std::make_unique<engine::Backend>(options);
    DataContainer::Player::Level(level);
    world.LoadScreenNow("Boot");
    world.RunFrame(kTicksPerFrame);
    world.LoadScreen("Game");
    for (int i = 0; i < 150; ++i) world.RunFrame(kTicksPerFrame);
  }
  ~PlayScreen() {
    engine::DataFolder::Set("");
    std::filesystem::remove_all(folder);
  }
  std::filesystem::path folder;
  std::unique_ptr<engine::Backend> backend;
  engine::World world;
};

}  // namespace bench
