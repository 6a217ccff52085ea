// A headless backend drawing a test world, with art written to a scratch asset folder, and the
// colour arithmetic the drawing tests check frames with.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "backend/Backend.h"
#include "core/Loader.h"
#include "core/Testing.h"
#include "render/Camera.h"
#include "support/TempFolder.h"
#include "types/EngineTypes.h"

namespace backendtest {

struct Rgb {
  int r = 0, g = 0, b = 0;
};
inline Rgb Split(uint32_t argb) {
  return {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF), static_cast<int>(argb & 0xFF)};
}
inline bool Near(Rgb a, Rgb b, int tolerance = 12) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

class BackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::testing::ResetProcess();
    engine::RegisterAllEngineTypes();
    _dir = MakeTempFolder("gapstrike-backend");
    for (const char* sub : {"art", "anim", "armatures", "screens"}) std::filesystem::create_directories(_dir / sub);
    std::filesystem::copy(GAPSTRIKE_SOURCE_DIR "/assets/fonts", _dir / "fonts");
    engine::Loader::SetAssetDir(_dir.string());
    // Plain squares of 100 x 100 pixels, one world unit at 100 pixels per unit.
    for (auto [name, colour] :
         {std::pair{"white", "#ffffff"}, {"red", "#ff0000"}, {"blue", "#0000ff"}, {"green", "#00ff00"}})
      Write("art/" + std::string(name), R"({ "width": 100, "height": 100, "shapes": [
          { "type": "rect", "rect": [0, 0, 100, 100], "fill": ")" +
                                            std::string(colour) + R"(" } ] })");
  }
  void TearDown() override {
    _world.reset();
    _backend.reset();
    engine::Loader::SetAssetDir(GAPSTRIKE_SOURCE_DIR "/assets");
    engine::Loader::ClearCache();
    engine::Assets::Clear();
    std::filesystem::remove_all(_dir);
  }

  void Write(const std::string& relative, const std::string& text) {
    std::ofstream(_dir / (relative + ".json")) << text;
  }

  // A headless backend of the given size drawing a fresh world.
  engine::testing::TestWorld& Open(int width = 540, int height = 960) {
    _backend =
        std::make_unique<engine::Backend>(engine::BackendOptions{.headless = true, .width = width, .height = height});
    _world = std::make_unique<engine::testing::TestWorld>();
    _backend->Attach(_world->world());
    return *_world;
  }
  // Draws a frame and reads it back.
  void Frame(int frames = 1) {
    _world->Step(frames);
    _pixels = _backend->ReadFrame();
  }
  Rgb At(int x, int y) const { return Split(_pixels[static_cast<size_t>(y) * _backend->OutputWidth() + x]); }
  // The output pixel of a world point under the default camera.
  std::pair<int, int> WorldPixel(float x, float y) const {
    const float h = static_cast<float>(_backend->OutputHeight());
    const float unit = h / (2 * engine::Camera::kDefaultSize);
    const float left = -engine::Camera::kDefaultSize * 9.0f / 16.0f;
    const float top = engine::Camera::kDefaultCentreY + engine::Camera::kDefaultSize;
    return {static_cast<int>((x - left) * unit), static_cast<int>((top - y) * unit)};
  }

  std::filesystem::path _dir;
  std::unique_ptr<engine::Backend> _backend;
  std::unique_ptr<engine::testing::TestWorld> _world;
  std::vector<uint32_t> _pixels;
};

}  // namespace backendtest
