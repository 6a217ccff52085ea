// The game executable's body: parses the command line, applies the settings, opens the backend
// (a window, or nothing when headless), loads the boot screen and steps frames until the player
// quits or the run has done what it was asked.
#include "app/GameMain.h"

#include <algorithm>
#include <iostream>
#include <memory>

#include "app/AutoPlayer.h"
#include "app/CommandLine.h"
#include "app/RunModes.h"
#include "backend/Backend.h"
#include "backend/EngineTypes.h"
#include "binding/BindingTypes.h"
#include "common/Constants.h"
#include "core/Component.h"
#include "core/FrameClock.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Time.h"
#include "core/World.h"
#include "data/DataTypes.h"
#include "data/Player.h"
#include "data/Variable.h"
#include "game/GameManager.h"
#include "game/GameTypes.h"
#include "menu/MenuTypes.h"
#include "net/HttpClient.h"
#include "store/DataFolder.h"

namespace {

// Loads the screen named on the command line in the boot screen's first frame, after the boot
// screen's own first-frame work (its managers and loaders have run their Start), overriding the
// screen the boot screen asks for.
class ScreenJump : public engine::Component {
 public:
  explicit ScreenJump(std::string screen = "") : screen_(std::move(screen)) {}
  void LateUpdate() override {
    if (screen_.empty()) return;
    GetWorld()->LoadScreen(screen_);
    screen_.clear();
  }

 private:
  std::string screen_;
};

void applySettings(const app::GameOptions& o) {
  if (o.dataDir) engine::DataFolder::Set(*o.dataDir);
  Common::Variable::ConnectionType = o.connection;
  if (o.server) Constants::Common::SetApiServiceAddress(*o.server);
  if (o.seed) {
    engine::Time::SetSimulatedTickStart(*o.seed);
    engine::Random::InitState(static_cast<int32_t>(*o.seed));
  }
}

int run(const app::GameOptions& options, const app::RunModeOptions& runModes, std::ostream& out) {
  engine::RegisterAllEngineTypes();
  RegisterBindingTypes();
  RegisterDataTypes();
  RegisterGameTypes();
  RegisterMenuTypes();
  applySettings(options);

  const float dt = options.FrameSeconds();
  engine::Backend backend({.headless = options.headless});
  engine::World world;
  app::RunModes modes(runModes, backend, dt);
  // Headless runs draw nothing unless asked to: stepping is what they are for.
  if (!options.headless || modes.Draws()) backend.Attach(world);

  world.LoadScreenNow("Boot");
  if (options.screen) world.CreateObject("Screen Jump")->AddComponent<ScreenJump>(*options.screen);

  // A window plays in real time; every run that must repeat (headless, seeded, scripted, the
  // autoplay, a fixed number of frames) steps the fixed frame duration.
  const bool repeatable = options.headless || options.seed || options.autoplay || runModes.script || runModes.frames;
  engine::FrameClock clock = repeatable ? engine::FrameClock::Fixed(dt) : engine::FrameClock::Real(dt);

  std::unique_ptr<app::AutoPlayer> autoplay;
  if (options.autoplay) autoplay = std::make_unique<app::AutoPlayer>(dt, options.levels);
  // Without the autoplay, --levels still ends the run once reached: from the level play began at.
  std::optional<int32_t> firstLevel;

  int status = 0;
  while (true) {
    if (!backend.PollInput(world)) break;
    if (!modes.BeforeFrame(world)) break;
    if (autoplay) autoplay->BeforeFrame(world);
    engine::HttpClient::Poll();  // the outcomes of requests that finished since the last frame
    world.Tick(clock.NextFrame());
    if (!options.headless) backend.Present(options.fps);
    if (autoplay) {
      autoplay->AfterFrame(world);
      if (autoplay->Stuck()) status = 1;
      if (autoplay->Finished() && (options.headless || options.levels || autoplay->Stuck())) break;
    } else if (const GameManager* game = GameManager::Instance.Get(); game && options.levels) {
      if (!firstLevel) firstLevel = DataContainer::Player::Level();
      if (game->State() == GameState::GameWon || DataContainer::Player::Level() - *firstLevel >= *options.levels) break;
    }
    if (modes.AfterFrame()) break;
  }
  if (autoplay) out << autoplay->Summary() << std::endl;
  return std::max(status, modes.Finish(world));
}

}  // namespace

int RunGame(const app::GameOptions& options, std::ostream& out) { return run(options, {}, out); }

int RunGame(int argc, char** argv) {
  app::GameOptions options;
  app::RunModeOptions runModes;
  if (std::optional<int> status =
          app::ParseGameOptions(argc, argv, options, [&](CLI::App& cli) { app::RunModes::AddOptions(cli, runModes); }))
    return *status;
  try {
    return run(options, runModes, std::cout);
  } catch (const std::exception& e) {
    std::cerr << "gapstrike: " << e.what() << std::endl;
    return 1;
  }
}
