// The run modes around the frame loop: a headless run draws only the frames it writes as
// pictures (the last one for --screenshot, the one before each script screenshot), and a run
// that ends on a frame it could not foresee still writes the world as it ended.
#include "app/RunModes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "backend/Backend.h"
#include "core/Testing.h"
#include "support/TempFolder.h"
#include "types/EngineTypes.h"

namespace {

class RunModesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::testing::ResetProcess();
    engine::RegisterAllEngineTypes();
    _backend = std::make_unique<engine::Backend>(engine::BackendOptions{.headless = true});
    _w.Spawn(R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "Panel", "rect": { "anchor": [0.5, 0.5], "size": [400, 200] }, "components": [ { "type": "Image" } ] } ] } ] })");
  }
  void TearDown() override { std::filesystem::remove_all(_dir); }

  std::string Path(const std::string& name) const { return (_dir / name).string(); }
  std::string WriteScript(const std::string& text) {
    const std::string path = Path("run.txt");
    std::ofstream(path) << text;
    return path;
  }

  // Plays the run as the executable's loop does; returns the frames (from 1) that were drawn,
  // the run's status, and stops after `stopAfter` frames as an outside reason would.
  std::vector<int> Play(const app::RunModeOptions& options, int& status, int stopAfter = 1000) {
    app::RunModes modes(options, *_backend, 1.0f / 60);
    engine::World& world = _w.world();
    if (modes.Draws()) _backend->Attach(world);
    std::vector<int> drawn;
    for (int frame = 1;; ++frame) {
      _backend->PollInput(world);
      if (!modes.BeforeFrame(world)) break;
      world.Tick(1.0f / 60);
      if (_backend->HasFrame()) drawn.push_back(frame);
      if (modes.AfterFrame() || frame == stopAfter) break;
    }
    status = modes.Finish(world);
    return drawn;
  }

  std::filesystem::path _dir = MakeTempFolder("gapstrike-runmodes");
  engine::testing::TestWorld _w;
  std::unique_ptr<engine::Backend> _backend;
};

TEST_F(RunModesTest, AHeadlessRunDrawsOnlyTheFramesItWrites) {
  struct Case {
    std::string name;
    std::optional<int> frames;
    bool screenshot;
    std::string script;  // empty: none
    std::vector<int> drawn;
    std::vector<std::string> pictures;
  };
  const Case cases[] = {
      {"the last of N frames", 5, true, "", {5}, {"end.png"}},
      {"nothing without a picture", 5, false, "", {}, {}},
      {"before each script screenshot",
       std::nullopt,
       false,
       "frames 3\nscreenshot a.png\nad complete\n",
       {3},
       {"a.png"}},
      {"a screenshot before any frame",
       std::nullopt,
       false,
       "screenshot a.png\nframes 2\nscreenshot b.png\n",
       {1, 3},
       {"a.png", "b.png"}},
      {"the script's last frame", std::nullopt, true, "wait 0.05\ntap\nad skip\n", {4}, {"end.png"}},
      {"a quit", std::nullopt, true, "frames 2\nquit\nframes 9\n", {2}, {"end.png"}},
      {"the frame limit inside a script", 3, true, "frames 9\n", {3}, {"end.png"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
    app::RunModeOptions options;
    options.frames = c.frames;
    if (c.screenshot) options.screenshot = Path("end.png");
    std::string text = c.script;
    for (const char* shot : {"a.png", "b.png"})
      if (size_t at = text.find(shot); at != std::string::npos) text.replace(at, std::string(shot).size(), Path(shot));
    if (!c.script.empty()) options.script = WriteScript(text);
    int status = 0;
    const std::vector<int> drawn = Play(options, status);
    EXPECT_EQ(drawn, c.drawn);
    EXPECT_EQ(status, 0);
    for (const std::string& p : c.pictures) EXPECT_TRUE(std::filesystem::exists(Path(p))) << p;
    _w.world().onDraw = nullptr;  // the next case's backend attaches afresh
    _backend = std::make_unique<engine::Backend>(engine::BackendOptions{.headless = true});
  }
}

TEST_F(RunModesTest, ARunStoppedForAnotherReasonStillWritesItsPicture) {
  app::RunModeOptions options;
  options.screenshot = Path("end.png");
  int status = 1;
  EXPECT_EQ(Play(options, status, 4), std::vector<int>{});  // the end was not foreseen
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(std::filesystem::exists(Path("end.png")));
}

}  // namespace
