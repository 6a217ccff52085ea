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
#include "app/DailyWatch.h"
#include "app/EndReview.h"
#include "core/Component.h"
#include "core/Log.h"
#include "core/Object.h"
#include "core/Ref.h"
#include "core/Signal.h"
#include "data/ConnectionType.h"
#include "data/DailySubmissions.h"
#include "data/Player.h"
#include "data/PlayerLoader.h"
#include "data/PlayerStoreSaver.h"
#include "data/PlayerSync.h"
#include "data/Variable.h"
#include "game/DailyChallenge.h"
#include "game/GameManager.h"
#include "game/GameState.h"
#include "game/MenuGameOver.h"
#include "menu/DailyPanel.h"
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
// The longest a --daily run waits for the board's answer (the service plays the attempt again).
constexpr std::chrono::milliseconds kDailyAnswerLimit{90000};

// Loads the screen named on the command line in the boot screen's first frame, after the boot
// screen's own first-frame work (its managers and loaders have run their Start), overriding the
// screen the boot screen asks for; a daily attempt's once the profile's load has ended.
class ScreenJump : public engine::Component {
 public:
  explicit ScreenJump(std::string screen = "", std::optional<std::string> daily = std::nullopt)
      : _screen(std::move(screen)), _daily(std::move(daily)) {}
  void LateUpdate() override {
    if (_screen.empty()) return;
    // A daily attempt begins on the loaded profile: its replay starts from the gold it held then,
    // which the board's re-run plays with. (The jump outlives the boot screen meanwhile.)
    if (_daily && Service::PlayerLoader::Busy()) return;
    if (_daily) beginDaily(*_daily);
    GetWorld()->LoadScreen(_screen);
    _screen.clear();
    GetWorld()->Destroy(&GetObject());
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
  if (_options.screen) {
    engine::Object* jump = _world.CreateObject("Screen Jump");
    jump->AddComponent<ScreenJump>(*_options.screen, day);
    _world.DontDestroyOnLoad(jump);
  }
  if (_options.autoplay) _autoplay = std::make_unique<AutoPlayer>(_options.levels);
  if (_options.replay) {
    _replay = std::make_unique<replays::ReplayPlayer>(replays::Replay::Load(*_options.replay));
    _world.onTickInput = [this](engine::InputFrame& in) { _replay->BeforeTick(in); };
    _world.onTickEnd = [this] { _replay->AfterTick(); };
  } else {
    _recorder = std::make_unique<replays::ReplayRecorder>(engine::DataFolder::Path() / "replays");
    recordPlays();
    _reviewSubscription = MenuGameOver::HowItEndedAsked.Subscribe([this] { _reviewAsked = true; });
    _watchSubscription = DailyPanel::WatchAsked.Subscribe(
        [this](const std::string& name, const std::string& replay) { _watchAsked.emplace(name, replay); });
    Service::DailySubmissions::SendPending();  // what an earlier run could not send
  }
}

GameLoop::~GameLoop() {
  if (_reviewSubscription) MenuGameOver::HowItEndedAsked.Unsubscribe(_reviewSubscription);
  if (_watchSubscription) DailyPanel::WatchAsked.Unsubscribe(_watchSubscription);
}

void GameLoop::recordPlays() {
  _world.onTickInput = [this](engine::InputFrame& in) { _recorder->BeforeTick(in); };
  _world.onTickEnd = [this] {
    _recorder->AfterTick();
    submitDailyAttempt();
  };
}

void GameLoop::submitDailyAttempt() {
  const replays::Replay& last = _recorder->LastOutcome();
  if (last.daily.empty() || _recorder->LastFile() == _submitted) return;
  _submitted = _recorder->LastFile();
  Service::DailySubmissions::Submit(last.daily, DataContainer::Player::Guid(), last.ToJson());
}

void GameLoop::startWatchIfAsked() {
  if (!_watchAsked) return;
  const auto [name, text] = std::move(*_watchAsked);
  _watchAsked.reset();
  if (_watch || _review) return;
  try {
    _watch = std::make_unique<DailyWatch>(replays::Replay::FromJson(text, "the board's run"), name);
  } catch (const replays::ReplayError& e) {
    engine::Log::Write(std::string("The run cannot be watched: ") + e.what());
    return;
  }
  _world.onTickInput = [this](engine::InputFrame& in) { _watch->BeforeTick(in); };
  _world.onTickEnd = [this] { _watch->AfterTick(); };
  _world.LoadScreen("Game");
}

void GameLoop::endWatchIfOver() {
  if (!_watch || !_watch->Over()) return;
  engine::Log::Write(_watch->Line());
  _watch.reset();
  recordPlays();
  // Leaving as the panels leave: the level and the weapon go with the play screen.
  if (GameManager* game = GameManager::Instance.Get())
    game->ReturnToMenu();
  else
    _world.LoadScreen("Menu");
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
  startWatchIfAsked();
  const uint64_t ticks = _clock.NextTicks();
  _world.RunFrame(_review ? _review->TicksFor(ticks) : ticks);
  if (_review && _review->Finished()) endReview();
  endWatchIfOver();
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
    return _autoplay->Finished() && (_options.headless || _options.levels || _options.daily || _autoplay->Stuck()) &&
           !awaitingDailyAnswer();
  }
  const GameManager* game = GameManager::Instance.Get();
  if (!game || !game->PlayBegun() || !_options.levels) return false;
  if (!_firstLevel) _firstLevel = DataContainer::Player::Level();
  return game->State() == GameState::GameWon || DataContainer::Player::Level() - *_firstLevel >= *_options.levels;
}

bool GameLoop::awaitingDailyAnswer() {
  if (!_options.daily || Service::DailySubmissions::Last().State != Service::DailyResult::Status::Sending) return false;
  // Frames go on meanwhile (a page must return to the browser after each), for a while at most.
  const auto now = std::chrono::steady_clock::now();
  if (!_answerAwaitedSince) _answerAwaitedSince = now;
  return now - *_answerAwaitedSince < kDailyAnswerLimit;
}

int GameLoop::dailyLine(std::ostream& out) {
  using Status = Service::DailyResult::Status;
  const Service::DailyResult& sent = Service::DailySubmissions::Last();
  out << "daily: " << (sent.Day.empty() ? _options.date.value_or("today") : sent.Day);
  if (sent.State == Status::None) {
    out << " no attempt ended" << std::endl;
    return 1;
  }
  out << " cleared " << sent.Cleared << ", ticks " << sent.Ticks;
  if (sent.State == Status::Accepted)
    out << ", rank " << sent.Rank << " of " << sent.Total << std::endl;
  else
    out << (sent.State == Status::Refused ? ", not counted: " : ", not sent: ") << sent.Reason << std::endl;
  // Offline there is no board to count it: the run did all it could.
  const bool online = Common::Variable::ConnectionType == ConnectionType::Online;
  return sent.State == Status::Accepted || !online ? 0 : 1;
}

int GameLoop::Finish(std::ostream& out) {
  if (_autoplay) out << _autoplay->Summary() << std::endl;
  if (_replay) out << _replay->Line() << std::endl;
  if (_options.daily && _autoplay) _status = std::max(_status, dailyLine(out));
  if (Service::DailySubmissions::HasPending() && Common::Variable::ConnectionType == ConnectionType::Online &&
      !Service::DailySubmissions::Flush(kQuitSaveLimit))
    engine::Log::Write("A daily attempt could not be sent; it is kept and sent at the next start");
  if (Service::PlayerSync::HasPending() && !Service::PlayerSync::Flush(kQuitSaveLimit))
    engine::Log::Write("The last online save could not be sent; it is kept and sent at the next start");
  if (Service::PlayerStoreSaver::HasPending() && !Service::PlayerStoreSaver::Flush(kQuitSaveLimit))
    engine::Log::Write("The last save could not be written: " + Service::PlayerStoreSaver::Reason());
  // No request thread outlives the run: what is still on the wire (kept pending above) is cancelled.
  engine::HttpClient::Shutdown(engine::HttpClient::kShutdownLimit);
  return std::max(_status, _modes.Finish(_world));
}

}  // namespace app
