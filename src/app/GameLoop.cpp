// GameLoop: the backend, the world and the run modes of one run, stepped a frame at a time
// (see GameLoop.h).
#include "app/GameLoop.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>

#include "app/AutoPlayer.h"
#include "app/EndReview.h"
#include "core/Component.h"
#include "core/Log.h"
#include "core/Object.h"
#include "core/Ref.h"
#include "core/Signal.h"
#include "data/Player.h"
#include "data/PlayerStoreSaver.h"
#include "data/PlayerSync.h"
#include "game/DailyChallenge.h"
#include "game/GameManager.h"
#include "game/GameState.h"
#include "game/MenuGameOver.h"
#include "net/HttpClient.h"
#include "record/DayText.h"
#include "replay/PlayState.h"
#include "replay/Replay.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplayRecorder.h"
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
  explicit ScreenJump(std::string screen = "", std::optional<std::string> daily = std::nullopt)
      : _screen(std::move(screen)), _daily(std::move(daily)) {}
  void LateUpdate() override {
    if (_screen.empty()) return;
    if (_daily) beginDaily(*_daily);
    GetWorld()->LoadScreen(_screen);
    _screen.clear();
  }

 private:
  static void beginDaily(const std::string& day) {
    const std::optional<DailyChallenge> challenge = DailyChallenge::ForDayInGame(day);
    if (!challenge) throw std::runtime_error("there is no daily challenge for " + day);
    DailyRun::Begin(*challenge);
  }

  std::string _screen;
  std::optional<std::string> _daily;  // the day of the attempt the jump starts
};

// A window plays in real time; every run that must repeat (headless, seeded, scripted, the
// autoplay, a fixed number of frames) steps the fixed frame duration.
engine::FrameClock clockFor(const GameOptions& o, const RunModeOptions& runModes) {
  const bool repeatable = o.headless || o.seed || o.autoplay || runModes.script || runModes.frames;
  return repeatable ? engine::FrameClock::Fixed(o.FrameSeconds()) : engine::FrameClock::Real(o.FrameSeconds());
}

}  // namespace

GameLoop::GameLoop(const GameOptions& options, const RunModeOptions& runModes)
    : _options(options),
      _dt(options.FrameSeconds()),
      _clock(clockFor(options, runModes)),
      _backend({.headless = options.headless, .vsync = options.vsync}),
      _modes(runModes, _backend, _dt) {
  // Headless runs draw nothing unless asked to: stepping is what they are for.
  if (!_options.headless || _modes.Draws()) _backend.Attach(_world);
  _world.LoadScreenNow("Boot");
  if (_options.replay || _options.daily) _options.screen = "Game";  // both are plays of the Game screen
  std::optional<std::string> day;
  if (_options.daily) day = _options.date.value_or(record::DayText::Format(record::DayText::Today()));
  if (_options.screen) _world.CreateObject("Screen Jump")->AddComponent<ScreenJump>(*_options.screen, day);
  if (_options.autoplay) _autoplay = std::make_unique<AutoPlayer>(_options.levels);
  if (_options.replay) {
    _replay = std::make_unique<replays::ReplayPlayer>(replays::Replay::Load(*_options.replay));
    _world.onTickInput = [this](engine::InputFrame& in) { _replay->BeforeTick(in); };
    _world.onTickEnd = [this] { _replay->AfterTick(); };
  } else {
    _recorder = std::make_unique<replays::ReplayRecorder>(engine::DataFolder::Path() / "replays");
    recordPlays();
    _reviewSubscription = MenuGameOver::HowItEndedAsked.Subscribe([this] { _reviewAsked = true; });
  }
}

GameLoop::~GameLoop() {
  if (_reviewSubscription) MenuGameOver::HowItEndedAsked.Unsubscribe(_reviewSubscription);
}

void GameLoop::recordPlays() {
  _world.onTickInput = [this](engine::InputFrame& in) { _recorder->BeforeTick(in); };
  _world.onTickEnd = [this] { _recorder->AfterTick(); };
}

void GameLoop::startReviewIfAsked() {
  if (!_reviewAsked) return;
  _reviewAsked = false;
  const GameManager* game = GameManager::Instance.Get();
  const replays::Replay& last = _recorder->LastOutcome();
  if (_review || !game || game != _recorder->Game() || game->State() != GameState::GameOver ||
      last.outcome != replays::OutcomeName(GameState::GameOver))
    return;
  const std::optional<EndReview::FragmentPath> fragment = EndReview::HitFragment();
  if (!fragment) return;
  _review = std::make_unique<EndReview>(last, *fragment);
  _world.onTickInput = [this](engine::InputFrame& in) { _review->BeforeTick(in); };
  _world.onTickEnd = [this] { _review->AfterTick(); };
  _world.LoadScreen("Game");
}

void GameLoop::endReview() {
  engine::Log::Write(_review->Line());
  if (GameManager* game = _review->Game()) _recorder->Resume(*game, _review->FirstTick());
  _review.reset();
  recordPlays();
}

bool GameLoop::Frame() {
  if (!_backend.PollInput(_world)) return false;
  if (!_modes.BeforeFrame(_world)) return false;
  if (_autoplay) _autoplay->BeforeFrame(_world);
  startReviewIfAsked();
  const uint64_t ticks = _clock.NextTicks();
  _world.RunFrame(_review ? _review->TicksFor(ticks) : ticks);
  if (_review && _review->Finished()) endReview();
  if (!_options.headless) _backend.Present(_options.fps);
  if (RunIsOver()) return false;
  return !_modes.AfterFrame();
}

bool GameLoop::RunIsOver() {
  if (_replay) {
    if (_replay->Finished() && !_replay->Matched()) _status = 1;
    return _replay->Finished();
  }
  if (_autoplay) {
    _autoplay->AfterFrame(_world);
    if (_autoplay->Stuck()) _status = 1;
    return _autoplay->Finished() && (_options.headless || _options.levels || _autoplay->Stuck());
  }
  const GameManager* game = GameManager::Instance.Get();
  if (!game || !game->PlayBegun() || !_options.levels) return false;
  if (!_firstLevel) _firstLevel = DataContainer::Player::Level();
  return game->State() == GameState::GameWon || DataContainer::Player::Level() - *_firstLevel >= *_options.levels;
}

int GameLoop::Finish(std::ostream& out) {
  if (_autoplay) out << _autoplay->Summary() << std::endl;
  if (_replay) out << _replay->Line() << std::endl;
  if (Service::PlayerSync::HasPending() && !Service::PlayerSync::Flush(kQuitSaveLimit))
    engine::Log::Write("The last online save could not be sent; it is kept and sent at the next start");
  if (Service::PlayerStoreSaver::HasPending() && !Service::PlayerStoreSaver::Flush(kQuitSaveLimit))
    engine::Log::Write("The last save could not be written: " + Service::PlayerStoreSaver::Reason());
  // No request thread outlives the run: what is still on the wire (kept pending above) is cancelled.
  engine::HttpClient::Shutdown(engine::HttpClient::kShutdownLimit);
  return std::max(_status, _modes.Finish(_world));
}

}  // namespace app
