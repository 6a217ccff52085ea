// The fixture of the data tests: a fresh process state and a fresh, empty data folder per test.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/Log.h"
#include "core/ProcessState.h"
#include "store/DataFolder.h"
#include "store/KeyValueStore.h"
#include "support/TempFolder.h"

class DataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ProcessState::ResetAll();
    engine::Log::Clear();
    _root = MakeTempFolder("gapstrike-data");
    _folder = _root / "data";  // not created: the code under test creates it when it must
    engine::DataFolder::Set(_folder);
  }
  void TearDown() override {
    engine::ProcessState::ResetAll();
    std::filesystem::remove_all(_root);
  }
  // Every file in the data folder, by name.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    if (std::filesystem::exists(_folder))
      for (auto& e : std::filesystem::directory_iterator(_folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::filesystem::path _root;
  std::filesystem::path _folder;
};
