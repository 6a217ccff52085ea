// The boot screen's loader (see GameLoader.h).
#include "data/GameLoader.h"

#include "binding/NumberFormat.h"
#include "common/Guid.h"
#include "common/SettingsManager.h"
#include "core/Time.h"
#include "core/World.h"
#include "data/ParameterService.h"
#include "data/PlayerService.h"
#include "store/KeyValueStore.h"

// The two routines are independent: Load waits for the flag that Update sets, not for Inialize, so
// "Menu" is loaded even when preparing the data has failed.
void GameLoader::Start() {
  StartRoutine(Inialize());
  StartRoutine(Load());
}

engine::Routine GameLoader::Inialize() {
  // The order matters on failure: a stored GUID that does not parse throws here, and the
  // parameters and both audio flags are then left unread.
  initializePlayer();
  initializeParameters();
  initializeSetting("MusicOn");
  initializeSetting("SoundOn");
  co_await engine::EndOfFrame{};
}

engine::Routine GameLoader::Load() {
  co_await engine::Until{[this] { return _initialized; }};
  GetWorld()->LoadScreen("Menu");
}

void GameLoader::initializePlayer() {
  const std::string key = "DataContainer.Player.Guid";
  if (!engine::KeyValueStore::HasKey(key)) return;  // no profile yet: the menu offers registration
  Service::Player::Get(Guid::Parse(engine::KeyValueStore::GetString(key)));
}

void GameLoader::initializeParameters() { Service::Parameter::Get(); }

void GameLoader::initializeSetting(const std::string& key) {
  // Any key other than "MusicOn" selects the sound flag.
  bool& flag = key == "MusicOn" ? SettingsManager::IsMusicOn : SettingsManager::IsSoundOn;
  // A stored number other than 1 switches the flag off. For a missing key the flag keeps its
  // present value and only the store is written.
  if (engine::KeyValueStore::HasKey(key))
    flag = engine::KeyValueStore::GetInt(key) == 1;
  else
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
