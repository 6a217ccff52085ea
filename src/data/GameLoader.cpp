// The boot screen's loader (see GameLoader.h).
#include "data/GameLoader.h"

#include <exception>
#include <functional>

#include "binding/NumberFormat.h"
#include "common/ComfortSettings.h"
#include "common/SettingsManager.h"
#include "core/Coroutine.h"
#include "core/Log.h"
#include "core/Time.h"
#include "core/World.h"
#include "data/ParameterService.h"
#include "data/PlayerLoader.h"
#include "data/PlayerSync.h"
#include "net/HttpClient.h"
#include "store/KeyValueStore.h"

namespace {
// The boot's requests: a pending save and the profile one after the other, the parameters beside them.
constexpr std::chrono::milliseconds kLongestWait = 2 * Service::PlayerSync::BootTimeout + std::chrono::seconds(1);
}  // namespace

// The two routines are independent: Load waits for the flag that Update sets, not for Inialize, so
// "Menu" is loaded even when preparing the data has failed.
void GameLoader::Start() {
  StartRoutine(Inialize());
  StartRoutine(Load());
}

engine::Routine GameLoader::Inialize() {
  // Each step on its own: a failing one is logged and the others still prepare their data.
  const auto step = [](auto&& prepare) {
    try {
      prepare();
    } catch (const std::exception& e) {
      engine::Log::Write(std::string("Boot: ") + e.what());
    }
  };
  step([this] { initializePlayer(); });
  step([this] { initializeParameters(); });
  step([this] { initializeSetting("MusicOn"); });
  step([this] { initializeSetting("SoundOn"); });
  step([] { ComfortSettings::Load(); });
  co_await engine::EndOfFrame{};
}

engine::Routine GameLoader::Load() {
  // Data still on the wire when the label has run out: that frame waits for it, bounded by the
  // requests' own time-outs, so the menu opens on the same frame in every run. (Where a frame
  // cannot wait, the web, the frames go on until the data is in.)
  co_await engine::Until{[this] {
    if (_initialized && !Prepared()) engine::HttpClient::Drain(kLongestWait);
    return _initialized && Prepared();
  }};
  GetWorld()->LoadScreen("Menu");
}

bool GameLoader::Prepared() { return !Service::PlayerLoader::Busy() && !Service::Parameter::Fetching(); }

void GameLoader::initializePlayer() { Service::PlayerLoader::Start(); }

void GameLoader::initializeParameters() { Service::Parameter::Fetch(); }

void GameLoader::initializeSetting(const std::string& key) {
  bool& flag = key == "MusicOn" ? SettingsManager::IsMusicOn : SettingsManager::IsSoundOn;
  if (engine::KeyValueStore::HasKey(key))
    flag = engine::KeyValueStore::GetInt(key) == 1;
  else if (!engine::KeyValueStore::IsReadOnly())
    engine::KeyValueStore::SetInt(key, 1);
}

void GameLoader::Update() {
  const float dt = engine::Time::DeltaTime();
  // _time is a fraction, not seconds: it grows by dt / 2, reaching 1 after 2 s. The label is
  // written before the step, so it shows the progress up to the previous frame.
  if (_time < 1.0f) {
    if (engine::Label* label = Percentage.Get())
      label->text("%" + NumberFormat::Format(static_cast<double>(_time * 100.0f), "00", 7));
    _time += dt / _waitTime;
  } else if (_time < 1.1f) {
    // From 1 to 1.1 the label stays as it is for a further 0.2 s.
    _time += dt / _waitTime;
  } else {
    _initialized = true;
  }
}
