// The fixture of the gameplay tests: a fresh process state and data folder, every type
// registered, a simulated millisecond clock (so the shields' draws repeat), and helpers that build
// the long-lived managers from the real weapon and chapter templates and open the real Game screen.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "audio/NullAudioDevice.h"
#include "binding/BindingTypes.h"
#include "binding/DataBindContext.h"
#include "core/Log.h"
#include "core/Testing.h"
#include "core/Time.h"
#include "data/DataTypes.h"
#include "data/Player.h"
#include "game/Chapter.h"
#include "game/ChapterManager.h"
#include "game/EnemyController.h"
#include "game/GameManager.h"
#include "game/GameTypes.h"
#include "game/Shield.h"
#include "game/WeaponController.h"
#include "game/WeaponManager.h"
#include "physics/BoxCollider2D.h"
#include "store/DataFolder.h"
#include "store/KeyValueStore.h"
#include "support/TestProcess.h"
#include "types/EngineTypes.h"

class GameTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    process.Start("gapstrike-game");
    engine::Time::SetSimulatedTickStart(123456);
    tw = std::make_unique<engine::testing::TestWorld>();
  }
  void TearDown() override {
    tw.reset();
    process.Stop();
  }

  engine::World& world() { return tw->world(); }

  // The weapon and chapter managers as the boot screen holds them, with the game's real templates.
  void SpawnManagers() {
    tw->Spawn(R"({ "objects": [
      { "name": "Weapon Manager", "components": [ { "type": "WeaponManager", "Weapons": [
          { "template": "weapons/A001" }, { "template": "weapons/A002" }, { "template": "weapons/A003" },
          { "template": "weapons/A004" }, { "template": "weapons/A005" }, { "template": "weapons/A006" },
          { "template": "weapons/A007" }, { "template": "weapons/A008" }, { "template": "weapons/A009" } ] } ] },
      { "name": "Chapter Manager", "components": [ { "type": "ChapterManager", "Chapters": [
          { "template": "templates/chapters/Chapter1" }, { "template": "templates/chapters/Chapter2" },
          { "template": "templates/chapters/Chapter3" } ] } ] } ] })",
              "managers.json");
  }

  // The managers, a player at `level` with `weapon` selected, and the Game screen after its first
  // two frames (the first builds the level and places the weapon, the second starts them).
  void OpenGame(int32_t level = 0, const char* weapon = "A001") {
    DataContainer::Player::Name("Robin");
    DataContainer::Player::Level(level);
    if (weapon) DataContainer::Player::SelectedWeapon(std::string(weapon));
    SpawnManagers();
    world().LoadScreenNow("Game");
    tw->Step(2, kFrame);
  }

  // An object with a collider and a tag, to report as the other side of a contact.
  engine::Collider2D& Probe(const std::string& tag) {
    engine::Object* o = world().CreateObject("Probe " + tag);
    o->tag = tag;
    return *o->AddComponent<engine::BoxCollider2D>();
  }
  // A tap, and the frame that throws.
  void Throw() {
    tw->Press({540, 300});
    tw->Step(1, kFrame);
  }

  GameManager& game() { return *GameManager::Instance; }
  ChapterManager& chapters() { return *ChapterManager::Instance; }
  Chapter& chapter() { return *chapters().CurrentChapter(); }
  EnemyController& enemy() { return *chapter().CurrentEnemy(); }
  Shield& shield() { return *chapter().ShieldObject()->GetComponent<Shield>(); }
  WeaponController& weapon() { return *game().WeaponObject()->GetComponent<WeaponController>(); }
  DataBindContext& header() { return *game().PanelHeader->GetComponent<DataBindContext>(); }
  engine::NullAudioDevice& audio() { return *engine::NullAudioDevice::Current(); }

  std::unique_ptr<engine::testing::TestWorld> tw;
  TestProcess process;
};
