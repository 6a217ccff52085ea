// Playing a replay again from a fresh process state (see PlayAgain.h).
#include "verify/PlayAgain.h"

#include <functional>

#include "binding/BindingTypes.h"
#include "core/Component.h"
#include "core/FrameClock.h"
#include "core/Log.h"
#include "core/Object.h"
#include "core/ProcessState.h"
#include "core/Time.h"
#include "core/World.h"
#include "data/ConnectionType.h"
#include "data/DataTypes.h"
#include "data/Variable.h"
#include "game/GameTypes.h"
#include "menu/MenuTypes.h"
#include "replay/ReplayPlayer.h"
#include "store/DataFolder.h"
#include "store/KeyValueStore.h"
#include "types/EngineTypes.h"
#include "verify/ScratchFolder.h"

namespace verify {
namespace {

// The game's frame when nothing sets another (1/60 s): the run steps the ticks of such frames.
constexpr float kFrameSeconds = 1.0f / 60.0f;
// The ticks the boot screen may take before the play begins, over the replay's own.
constexpr uint64_t kStartTicks = uint64_t{10} * engine::Time::kTicksPerSecond;

// Loads the Game screen in the boot screen's first frame, after its managers and loaders have
// run their Start, as the game's --replay does.
class GameScreenJump : public engine::Component {
 public:
  void LateUpdate() override {
    if (_done) return;
    _done = true;
    GetWorld()->LoadScreen("Game");
  }

 private:
  bool _done = false;
};

// Closes the profile's store when the run ends, however it ends.
struct StoreClosedAtEnd {
  StoreClosedAtEnd() = default;
  StoreClosedAtEnd(const StoreClosedAtEnd&) = delete;
  StoreClosedAtEnd& operator=(const StoreClosedAtEnd&) = delete;
  ~StoreClosedAtEnd() { engine::KeyValueStore::Close(); }
};

// Steps the world frame after frame until the player is finished or the ticks run out.
void run(engine::World& world, replays::ReplayPlayer& player, uint64_t limit) {
  engine::FrameClock clock = engine::FrameClock::Fixed(kFrameSeconds);
  uint64_t ticks = 0;
  while (!player.Finished() && ticks < limit) {
    world.SetInput(engine::InputFrame{});  // no live input: the player gives every tick its own
    const int frame = clock.NextTicks();
    world.RunFrame(frame);
    ticks += static_cast<uint64_t>(frame);
  }
}

Rerun playIn(const replays::Replay& replay) {
  replays::ReplayPlayer player(replay);  // outlives the world whose hooks call it
  engine::World world;
  world.onTickInput = [&player](engine::InputFrame& in) { player.BeforeTick(in); };
  world.onTickEnd = [&player] { player.AfterTick(); };
  world.LoadScreenNow("Boot");
  world.CreateObject("Screen Jump")->AddComponent<GameScreenJump>();
  run(world, player, replay.ticks + kStartTicks);
  if (!player.Finished()) return Rerun{};
  return Rerun{player.Outcome(), player.Cleared(), player.Ticks(), player.State(), player.Refusal()};
}

}  // namespace

void RegisterRulesTypes() {
  engine::RegisterAllEngineTypes();
  RegisterBindingTypes();
  RegisterDataTypes();
  RegisterGameTypes();
  RegisterMenuTypes();
}

Rerun PlayAgain(const replays::Replay& replay) {
  engine::ProcessState::ResetAll();
  engine::Log::Clear();
  // The log stays in memory: stdout carries the answers, and stderr may have no reader.
  engine::Log::SetEcho(false);
  const ScratchFolder profile;
  const StoreClosedAtEnd store;  // closed before its folder goes
  engine::DataFolder::Set(profile.Path());
  Common::Variable::ConnectionType = ConnectionType::Offline;
  return playIn(replay);
}

}  // namespace verify
