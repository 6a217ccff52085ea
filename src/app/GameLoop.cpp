// GameLoop: the backend, the world and the run modes of one run, stepped a frame at a time
// (see GameLoop.h).
#include "app/GameLoop.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <utility>

#include "app/AutoPlayer.h"
#include "app/Replay.h"
#include "app/ReplayPlayer.h"
#include "app/ReplayRecorder.h"
#include "core/Component.h"
#include "core/Log.h"
#include "core/Object.h"
#include "core/Ref.h"
#include "data/Player.h"
#include "data/PlayerStoreSaver.h"
#include "data/PlayerSync.h"
#include "game/GameManager.h"
#include "game/GameState.h"
#include "net/HttpClient.h"
#include "store/DataFolder.h"

namespace app {
namespace {

// The longest a quit waits for a kept save (online or to the store).
constexpr std::chrono::milliseconds kQuitSaveLimit{3000};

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

// A window plays in real time; every run that must repeat (headless, seeded, scripted, the
// autoplay, a fixed number of frames) steps the fixed frame duration.
engine::FrameClock clockFor(const GameOptions& o, const RunModeOptions& runModes) {
  const bool repeatable = o.headless || o.seed || o.autoplay || runModes.script || runModes.frames;
  return repeatable ? engine::FrameClock::Fixed(o.FrameSeconds()) : engine::FrameClock::Real(o.FrameSeconds());
}

}  // namespace

GameLoop::GameLoop(const GameOptions& options, const RunModeOptions& runModes)
    : options_(options),
      dt_(options.FrameSeconds()),
      clock_(clockFor(options, runModes)),
      backend_({.headless = options.headless, .vsync = options.vsync}),
      modes_(runModes, backend_, dt_) {
  // Headless runs draw nothing unless asked to: stepping is what they are for.
  if (!options_.headless || modes_.Draws()) backend_.Attach(world_);
  world_.LoadScreenNow("Boot");
  if (options_.replay) options_.screen = "Game";  // a replay is a play of the Game screen
  if (options_.screen) world_.CreateObject("Screen Jump")->AddComponent<ScreenJump>(*options_.screen);
  if (options_.autoplay) autoplay_ = std::make_unique<AutoPlayer>(options_.levels);
  if (options_.replay) {
    replay_ = std::make_unique<ReplayPlayer>(Replay::Load(*options_.replay));
    world_.onTickInput = [this](engine::InputFrame& in) { replay_->BeforeTick(in); };
    world_.onTickEnd = [this] { replay_->AfterTick(); };
  } else {
    recorder_ = std::make_unique<ReplayRecorder>(engine::DataFolder::Path() / "replays");
    world_.onTickInput = [this](engine::InputFrame& in) { recorder_->BeforeTick(in); };
    world_.onTickEnd = [this] { recorder_->AfterTick(); };
  }
}

GameLoop::~GameLoop() = default;

bool GameLoop::Frame() {
  if (!backend_.PollInput(world_)) return false;
  if (!modes_.BeforeFrame(world_)) return false;
  if (autoplay_) autoplay_->BeforeFrame(world_);
  world_.RunFrame(clock_.NextTicks());
  if (!options_.headless) backend_.Present(options_.fps);
  if (RunIsOver()) return false;
  return !modes_.AfterFrame();
}

bool GameLoop::RunIsOver() {
  if (replay_) {
    if (replay_->Finished() && !replay_->Matched()) status_ = 1;
    return replay_->Finished();
  }
  if (autoplay_) {
    autoplay_->AfterFrame(world_);
    if (autoplay_->Stuck()) status_ = 1;
    return autoplay_->Finished() && (options_.headless || options_.levels || autoplay_->Stuck());
  }
  const GameManager* game = GameManager::Instance.Get();
  if (!game || !game->PlayBegun() || !options_.levels) return false;
  if (!firstLevel_) firstLevel_ = DataContainer::Player::Level();
  return game->State() == GameState::GameWon || DataContainer::Player::Level() - *firstLevel_ >= *options_.levels;
}

int GameLoop::Finish(std::ostream& out) {
  if (autoplay_) out << autoplay_->Summary() << std::endl;
  if (replay_) out << replay_->Line() << std::endl;
  if (Service::PlayerSync::HasPending() && !Service::PlayerSync::Flush(kQuitSaveLimit))
    engine::Log::Write("The last online save could not be sent; it is kept and sent at the next start");
  if (Service::PlayerStoreSaver::HasPending() && !Service::PlayerStoreSaver::Flush(kQuitSaveLimit))
    engine::Log::Write("The last save could not be written: " + Service::PlayerStoreSaver::Reason());
  // No request thread outlives the run: what is still on the wire (kept pending above) is cancelled.
  engine::HttpClient::Shutdown(engine::HttpClient::kShutdownLimit);
  return std::max(status_, modes_.Finish(world_));
}

}  // namespace app
