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
    root_ = MakeTempFolder("gapstrike-data");
    folder_ = root_ / "data";  // not created: the code under test creates it when it must
    engine::DataFolder::Set(folder_);
  }
  void TearDown() override {
    engine::ProcessState::ResetAll();
    std::filesystem::remove_all(root_);
  }
  // Every file in the data folder, by name.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    if (std::filesystem::exists(folder_))
      for (auto& e : std::filesystem::directory_iterator(folder_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::filesystem::path root_;
  std::filesystem::path folder_;
};
