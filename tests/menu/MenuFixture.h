// The fixture of the menu tests: a fresh process state and data folder, the built-in parameters,
// a weapon manager and a chapter manager with weapons and bosses of the test's own, and the real
// menu screen loaded from assets/screens/Menu.json. The clock stands still unless a test moves it.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioSource.h"
#include "binding/BindingTypes.h"
#include "binding/DataBindContext.h"
#include "common/LocalClock.h"
#include "core/Log.h"
#include "core/Testing.h"
#include "core/Time.h"
#include "data/DataTypes.h"
#include "data/ParameterService.h"
#include "data/Player.h"
#include "data/RewardClock.h"
#include "game/ArcaneType.h"
#include "game/GameTypes.h"
#include "game/WeaponInformation.h"
#include "menu/MenuManager.h"
#include "menu/MenuTypes.h"
#include "record/DateTime.h"
#include "store/DataFolder.h"
#include "store/KeyValueStore.h"
#include "support/TestProcess.h"
#include "types/EngineTypes.h"
#include "ui/Label.h"

class MenuTest : public ::testing::Test {
 protected:
  struct Weapon {
    std::string asset, code, name;
    int32_t damage = 10, cost = 0, minVisibleLevel = 0;
    ArcaneType arcane = ArcaneType::None;
    int32_t arcaneDamage = 0;
  };

  void SetUp() override {
    process.Start("gapstrike-menu");
    BeginProcess(now);
  }
  // The process-wide set-up of a run whose device clock reads `clock`.
  void BeginProcess(DateTime clock) {
    LocalClock::SetNowForTesting(clock);
    // The chest's clock goes on by the simulated frames, as the device clock set by the test does.
    DataContainer::RewardClock::SetMonotonicSourceForTesting([] { return engine::Time::RealTime(); });
    Service::Parameter::Get();
  }
  void TearDown() override {
    world.reset();
    process.Stop();
  }

  // The weapons of the game, in the manager's order.
  void SetWeapons(std::vector<Weapon> list) { weapons = std::move(list); }
  static std::vector<Weapon> DefaultWeapons() {
    return {{"Knife", "A001", "Knife", 10, 0, 0},
            {"Battle Axe", "A002", "Axe", 12, 300, 0, ArcaneType::Fire, 5},
            {"Spear", "A003", "Spear", 18, 450, 2},
            {"Hammer", "A004", "Hammer", 22, 800, 5, ArcaneType::Frost, 6}};
  }

  // A registered player (or none), then the managers and the menu screen, and its first frame.
  void GivePlayer(const std::string& name = "Alice", int32_t gold = 0, int32_t level = 0) {
    DataContainer::Player::Guid(Guid::NewGuid());
    DataContainer::Player::Name(name);
    DataContainer::Player::Gold(gold);
    DataContainer::Player::Level(level);
    DataContainer::Player::OwnedWeapons({"A001"});
    DataContainer::Player::SelectedWeapon("A001");
  }
  void OpenMenu(int frames = 1) {
    SpawnManagers();
    world->world().LoadScreenNow("Menu");
    manager = world->FindComponent<MenuManager>("Menu Manager");
    ASSERT_NE(manager, nullptr);
    world->Step(frames);
  }
  // A new world with the weapon manager (its weapons as inactive children) and the chapter manager.
  void SpawnManagers() {
    world = std::make_unique<engine::testing::TestWorld>();
    std::string weaponObjects, weaponRefs;
    for (const Weapon& w : weapons) {
      auto info = std::make_shared<WeaponInformation>();
      info->Code = w.code;
      info->Name = w.name;
      info->Damage = w.damage;
      info->Cost = w.cost;
      info->MinVisibleLevel = w.minVisibleLevel;
      info->ArcaneType = w.arcane;
      info->ArcaneDamege = w.arcaneDamage;
      engine::Assets::Add<WeaponInformation>("weapon", w.asset, info);
      weaponObjects +=
          std::string(weaponObjects.empty() ? "" : ",") + R"({ "name": ")" + w.code +
          R"(", "active": false, "components": [ { "type": "WeaponController", "Information": { "asset": "weapon/)" +
          w.asset + R"(" } } ] })";
      weaponRefs += std::string(weaponRefs.empty() ? "" : ",") + R"({ "object": "Weapon Manager/)" + w.code + R"(" })";
    }
    world->Spawn(R"({ "objects": [
      { "name": "Weapon Manager", "components": [ { "type": "WeaponManager", "Weapons": [ )" +
                 weaponRefs + R"( ] } ],
        "children": [ )" +
                 weaponObjects + R"( ] },
      { "name": "Chapter Manager", "components": [ { "type": "ChapterManager", "Chapters": [
          { "object": "Chapter Manager/Chapter One" }, { "object": "Chapter Manager/Chapter Two" } ] } ],
        "children": [
          { "name": "Chapter One", "active": false, "components": [ { "type": "Chapter", "LevelCount": 5,
              "Boss": { "object": "Chapter Manager/Chapter One/Boss One" } } ],
            "children": [ { "name": "Boss One", "active": false, "children": [
              { "name": "Body" }, { "name": "Bar", "tag": "Health Bar", "components": [ { "type": "HealthBar" } ] } ] } ] },
          { "name": "Chapter Two", "active": false, "components": [ { "type": "Chapter", "LevelCount": 5,
              "Boss": { "object": "Chapter Manager/Chapter Two/Boss Two" } } ],
            "children": [ { "name": "Boss Two", "active": false, "children": [
              { "name": "Bar", "tag": "Health Bar", "components": [ { "type": "HealthBar" } ] } ] } ] } ] } ] })");
  }

  // The panel objects the controller switches, by their names in the screen.
  bool Shown(const std::string& name) const { return world->Find(name)->ActiveSelf(); }
  std::vector<std::string> ShownPanels() const {
    std::vector<std::string> out;
    for (const char* p : {"Panel Info", "Panel Registration", "Panel Settings", "Panel Shop", "Panel Reward",
                          "Panel Map", "Panel Weapons", "Boss"})
      if (Shown(p)) out.push_back(p);
    return out;
  }
  // How many one-shot sounds of a clip are playing.
  int Playing(const char* clipName) const {
    const auto* clip = engine::Assets::Find<engine::AudioClip>("clip", clipName);
    int n = 0;
    for (auto& root : world->world().Roots())
      if (auto* s = root->GetComponent<engine::AudioSource>(); s && root->name == "One shot audio" && s->clip == clip)
        ++n;
    return n;
  }
  DataBindContext& Context() const { return *MenuManager::Context(); }
  // The text of the label on an object named "Name" or "Name/Child/...".
  std::string Label(const std::string& path) const {
    size_t start = 0, slash = path.find('/');
    engine::Object* o = world->Find(path.substr(0, slash));
    while (o && slash != std::string::npos) {
      start = slash + 1;
      slash = path.find('/', start);
      o = o->FindChild(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    }
    const engine::Label* label = o ? o->GetComponent<engine::Label>() : nullptr;
    if (!label) throw std::runtime_error("no label at '" + path + "'");
    return label->text();
  }
  bool LogHas(const std::string& line) const { return engine::Log::Contains(line); }
  int LogCount(const std::string& line) const {
    int n = 0;
    for (auto& l : engine::Log::Lines()) n += l == line;
    return n;
  }

  const DateTime now = DateTime(2026, 3, 14, 9, 30, 0);
  TestProcess process;
  std::vector<Weapon> weapons = DefaultWeapons();
  std::unique_ptr<engine::testing::TestWorld> world;
  MenuManager* manager = nullptr;
};
