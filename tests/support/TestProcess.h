// A test's own game process: the initial process-wide state, every engine and game type
// registered, and an empty data folder of its own that Stop() removes again.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "binding/BindingTypes.h"
#include "core/Testing.h"
#include "data/DataTypes.h"
#include "game/GameTypes.h"
#include "menu/MenuTypes.h"
#include "store/DataFolder.h"
#include "store/KeyValueStore.h"
#include "support/TempFolder.h"
#include "types/EngineTypes.h"

class TestProcess {
 public:
  // `prefix` names the temp folder, e.g. "gapstrike-game".
  void Start(const std::string& prefix) {
    engine::testing::ResetProcess();
    _folder = MakeTempFolder(prefix);
    begin();
  }
  // A new process on the same data folder: what a quit and the next start leave.
  void Restart() {
    engine::KeyValueStore::Close();
    engine::testing::ResetProcess();
    begin();
  }
  void Stop() {
    engine::KeyValueStore::Close();
    engine::testing::ResetProcess();
    if (!_folder.empty()) std::filesystem::remove_all(_folder);
  }
  const std::filesystem::path& Folder() const { return _folder; }

 private:
  void begin() {
    engine::DataFolder::Set(_folder);
    engine::RegisterAllEngineTypes();
    RegisterBindingTypes();
    RegisterDataTypes();
    RegisterGameTypes();
    RegisterMenuTypes();
  }
  std::filesystem::path _folder;
};
