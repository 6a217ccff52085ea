// Saving never holds a frame. Online: three levels of autoplay against a service that answers each
// request only after 15 s (its replies come too late for the game's 10 s time-out, so every save
// fails and stays pending). Offline: autoplay while another program holds the store's lock for
// 10 s, so every save is refused and kept until the lock goes. Both at the pace of a 60 Hz
// display; each reports the longest frame, wall-clock, of the run (the frame's own work, without
// the wait for the next one).
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/AutoPlayer.h"
#include "binding/BindingTypes.h"
#include "common/Constants.h"
#include "core/Log.h"
#include "core/Testing.h"
#include "core/Time.h"
#include "data/DataTypes.h"
#include "data/Player.h"
#include "data/PlayerStoreSaver.h"
#include "data/PlayerSync.h"
#include "data/Variable.h"
#include "game/GameTypes.h"
#include "menu/MenuTypes.h"
#include "store/DataFolder.h"
#include "store/KeyValueStore.h"
#include "types/EngineTypes.h"

namespace {

constexpr int kTicksPerFrame = engine::Time::kTicksPerSecond / 60;

// A loopback service that holds every request for 15 s before it answers (or until it stops).
class SlowService {
 public:
  SlowService() {
    _server.set_tcp_nodelay(true);
    auto slow = [this](const httplib::Request&, httplib::Response& res) {
      ++_requests;
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
      while (!_stopping && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      res.set_content("{}", "application/json");
    };
    _server.Get(".*", slow);
    _server.Post(".*", slow);
    _server.Put(".*", slow);
    _port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    while (!_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~SlowService() {
    _stopping = true;
    _server.stop();
    _thread.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/api"; }
  int Requests() const { return _requests; }

 private:
  httplib::Server _server;
  std::thread _thread;
  int _port = 0;
  std::atomic<bool> _stopping{false};
  std::atomic<int> _requests{0};
};

// One autoplayed run on the play screen in a fresh process and data folder, frame by frame at the
// pace of a 60 Hz display, timing each frame's own work.
class PacedRun {
 public:
  explicit PacedRun(ConnectionType connection, int levels) : _player(levels) {
    engine::testing::ResetProcess();
    engine::Log::SetEcho(false);
    _folder = (std::filesystem::temp_directory_path() / "gapstrike-bench-XXXXXX").string();
    if (!mkdtemp(_folder.data())) throw std::runtime_error("no temporary folder");
    engine::DataFolder::Set(_folder);
    engine::RegisterAllEngineTypes();
    RegisterBindingTypes();
    RegisterDataTypes();
    RegisterGameTypes();
    RegisterMenuTypes();  // the pause panel's toggle buttons
    engine::Time::SetSimulatedTickStart(1000);
    Common::Variable::ConnectionType = connection;
    DataContainer::Player::Guid(Guid::NewGuid());
    DataContainer::Player::Name("Bench");
    _world = std::make_unique<engine::testing::TestWorld>();
    _world->world().LoadScreenNow("Boot");
    _world->world().LoadScreenNow("Game");
  }
  ~PacedRun() {
    _world.reset();
    engine::KeyValueStore::Close();
    engine::testing::ResetProcess();
    std::filesystem::remove_all(_folder);
  }
  void Frame() {
    const auto start = std::chrono::steady_clock::now();
    _player.BeforeFrame(_world->world());
    _world->world().RunFrame(kTicksPerFrame);
    _player.AfterFrame(_world->world());
    _longest =
        std::max(_longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    ++_frames;
    std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
  }
  const app::AutoPlayer& Player() const { return _player; }
  double LongestMs() const { return _longest; }
  int Frames() const { return _frames; }

 private:
  std::string _folder;
  app::AutoPlayer _player;
  std::unique_ptr<engine::testing::TestWorld> _world;
  double _longest = 0;
  int _frames = 0;
};

void BM_LongestFrameSavingToASlowService(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    SlowService service;
    auto run = std::make_unique<PacedRun>(ConnectionType::Online, 3);
    Constants::Common::SetApiServiceAddress(service.Url());
    state.ResumeTiming();

    // The service's 15 s, the game's 10 s time-out and the back-off all happen during the run.
    while (!run->Player().Finished() && run->Frames() < 60 * 600) run->Frame();

    state.PauseTiming();
    state.counters["longest_frame_ms"] = run->LongestMs();
    state.counters["frames"] = run->Frames();
    state.counters["requests"] = service.Requests();
    state.counters["levels"] = DataContainer::Player::Level();
    if (!run->Player().Finished() || run->Player().Stuck()) state.SkipWithError("the autoplay did not reach 3 levels");
    run.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LongestFrameSavingToASlowService)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LongestFrameWhileTheStoreIsLocked(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto run = std::make_unique<PacedRun>(ConnectionType::Offline, 100);
    sqlite3* holder = nullptr;
    sqlite3_open(engine::KeyValueStore::FilePath().c_str(), &holder);
    const bool locked = sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    const int32_t levelBefore = DataContainer::Player::Level();
    state.ResumeTiming();

    while (run->Frames() < 60 * 10) run->Frame();  // 10 s of play against the locked store
    const bool refused = Service::PlayerStoreSaver::HasPending();
    const double longestLocked = run->LongestMs();
    sqlite3_close_v2(holder);
    while (Service::PlayerStoreSaver::HasPending() && run->Frames() < 60 * 20) run->Frame();

    state.PauseTiming();
    state.counters["longest_frame_ms"] = run->LongestMs();  // the lock's 10 s and the frames until the save lands
    state.counters["longest_locked_frame_ms"] = longestLocked;
    state.counters["frames"] = run->Frames();
    state.counters["levels"] = DataContainer::Player::Level() - levelBefore;
    const char* error = !locked                                   ? "cannot lock the store"
                        : !refused                                ? "no save was refused while the store was locked"
                        : Service::PlayerStoreSaver::HasPending() ? "the kept save did not land after the lock"
                                                                  : nullptr;
    run.reset();
    state.ResumeTiming();
    if (error) state.SkipWithError(error);
  }
}
BENCHMARK(BM_LongestFrameWhileTheStoreIsLocked)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
