// Saving never holds a frame: three levels of autoplay in the online mode against a service that
// answers each request only after 15 s (its replies come too late for the game's 10 s time-out,
// so every save fails and stays pending), at the pace of a 60 Hz display. Reports the longest
// frame, wall-clock, of the run (the frame's own work, without the wait for the next one).
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/AutoPlayer.h"
#include "backend/EngineTypes.h"
#include "binding/BindingTypes.h"
#include "common/Constants.h"
#include "core/Log.h"
#include "core/Testing.h"
#include "core/Time.h"
#include "data/DataTypes.h"
#include "data/Player.h"
#include "data/PlayerSync.h"
#include "data/Variable.h"
#include "game/GameTypes.h"
#include "net/HttpClient.h"
#include "store/DataFolder.h"
#include "store/KeyValueStore.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kTicksPerFrame = engine::Time::kTicksPerSecond / 60;

// A loopback service that holds every request for 15 s before it answers (or until it stops).
class SlowService {
 public:
  SlowService() {
    server_.set_tcp_nodelay(true);
    auto slow = [this](const httplib::Request&, httplib::Response& res) {
      ++requests_;
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
      while (!stopping_ && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      res.set_content("{}", "application/json");
    };
    server_.Get(".*", slow);
    server_.Post(".*", slow);
    server_.Put(".*", slow);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~SlowService() {
    stopping_ = true;
    server_.stop();
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/api"; }
  int Requests() const { return requests_; }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> requests_{0};
};

void BM_LongestFrameSavingToASlowService(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    SlowService service;
    engine::testing::ResetProcess();
    engine::Log::SetEcho(false);
    std::string tmpl = (std::filesystem::temp_directory_path() / "gapstrike-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("no temporary folder");
    engine::DataFolder::Set(tmpl);
    engine::RegisterAllEngineTypes();
    RegisterBindingTypes();
    RegisterDataTypes();
    RegisterGameTypes();
    engine::Time::SetSimulatedTickStart(1000);
    Common::Variable::ConnectionType = ConnectionType::Online;
    Constants::Common::SetApiServiceAddress(service.Url());
    DataContainer::Player::Guid(Guid::NewGuid());
    DataContainer::Player::Name("Bench");
    auto world = std::make_unique<engine::testing::TestWorld>();
    world->world().LoadScreenNow("Boot");
    world->world().LoadScreenNow("Game");
    app::AutoPlayer player(3);
    state.ResumeTiming();

    double longest = 0;
    int frames = 0;
    while (!player.Finished() && frames < 60 * 600) {
      const auto start = std::chrono::steady_clock::now();
      engine::HttpClient::Poll();
      Service::PlayerSync::Tick();
      player.BeforeFrame(world->world());
      world->world().RunFrame(kTicksPerFrame);
      player.AfterFrame(world->world());
      longest = std::max(longest,
                         std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      ++frames;
      // Frames at the pace of a 60 Hz display, so the service's 15 s, the game's 10 s time-out and
      // the back-off all happen during the run.
      std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
    }

    state.PauseTiming();
    state.counters["longest_frame_ms"] = longest;
    state.counters["frames"] = frames;
    state.counters["requests"] = service.Requests();
    state.counters["levels"] = DataContainer::Player::Level();
    if (!player.Finished() || player.Stuck()) state.SkipWithError("the autoplay did not reach 3 levels");
    world.reset();
    engine::KeyValueStore::Close();
    engine::testing::ResetProcess();
    std::filesystem::remove_all(tmpl);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LongestFrameSavingToASlowService)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
