// Cost of the user interface's per-frame work on a weapon collection screen (five pages of six
// cards, each card an image, a picture, four labels and a button): the draw list the renderer
// walks every frame, one hit test of a press, the rich text parse of a label, and a frame with a
// press on a card.
#include <benchmark/benchmark.h>

#include <string>

#include "core/Testing.h"
#include "ui/DrawOrder.h"
#include "ui/EventSystem.h"
#include "ui/RichText.h"
#include "ui/UiTypes.h"

namespace {

std::string Card(int page, int i) {
  const std::string n = std::to_string(page) + "." + std::to_string(i);
  const int col = i % 3, row = i / 3;
  return R"({ "name": "Card )" + n + R"(", "rect": { "anchor": [0, 0.5], "pivot": [0, 0.5], "size": [280, 400],
      "position": [)" +
         std::to_string(col * 310) + ", " + std::to_string(200 - row * 420) + R"(] },
    "components": [ { "type": "Image" } ], "children": [
      { "name": "Back Button", "components": [ { "type": "Image" }, { "type": "Button" } ] },
      { "name": "Image Weapon", "rect": { "size": [200, 200] }, "components": [ { "type": "Image", "preserveAspect": true } ] },
      { "name": "Title", "rect": { "anchor": [0.5, 1], "size": [260, 60] }, "components": [ { "type": "RichText", "text": "<b>Axe</b>" } ] },
      { "name": "Damage", "rect": { "anchor": [0.5, 0], "size": [260, 40] }, "components": [ { "type": "RichText", "text": "Damage: 12" } ] },
      { "name": "Arcane", "rect": { "anchor": [0.5, 0], "size": [260, 40] }, "components": [ { "type": "RichText", "text": "<color=#FF6020>Fire</color> Damage: 5" } ] },
      { "name": "Cost", "rect": { "anchor": [1, 0], "size": [100, 40] }, "components": [ { "type": "RichText", "text": "300" } ] } ] })";
}

std::string Screen() {
  std::string pages;
  for (int p = 0; p < 5; ++p) {
    std::string cards;
    for (int i = 0; i < 6; ++i) cards += (i ? "," : "") + Card(p, i);
    pages +=
        std::string(p ? "," : "") + R"({ "name": "Page )" + std::to_string(p) + R"(", "children": [ )" + cards + " ] }";
  }
  return R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Header", "rect": { "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [0, 160] },
      "components": [ { "type": "Image" } ], "children": [ { "name": "Gold", "components": [ { "type": "RichText", "text": "250" } ] } ] },
    { "name": "View", "rect": { "size": [900, 1300] },
      "components": [ { "type": "HorizontalScrollSnap", "content": { "object": "Canvas/View/Content" } } ],
      "children": [ { "name": "Content", "children": [ )" +
         pages + " ] } ] } ] } ] }";
}

struct Fixture {
  Fixture() {
    engine::testing::ResetProcess();
    engine::RegisterUiTypes();
    w.Spawn(Screen());
    w.Step();
  }
  engine::testing::TestWorld w;
};

void BM_DrawList(benchmark::State& state) {
  Fixture f;
  size_t items = 0;
  for (auto _ : state) {
    auto list = engine::ui::DrawList(f.w.world());
    items = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["graphics"] = static_cast<double>(items);
}
BENCHMARK(BM_DrawList);

void BM_Raycast(benchmark::State& state) {
  Fixture f;
  auto& events = engine::EventSystem::Of(f.w.world());
  for (auto _ : state) benchmark::DoNotOptimize(events.Raycast({300, 1000}));
}
BENCHMARK(BM_Raycast);

void BM_ParseRichText(benchmark::State& state) {
  const engine::TextRun base{"", {1, 1, 1, 1}, 48, false, false};
  for (auto _ : state)
    benchmark::DoNotOptimize(
        engine::ParseRichText("<b>Fire</b> Damage: <color=#FF6020>5</color> <i>per hit</i>", base));
}
BENCHMARK(BM_ParseRichText);

// One frame with a press on a card (hit test, deferred press, layout of the pages).
void BM_FrameWithPress(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    f.w.Press({300, 1000});
    f.w.Step(2);
  }
}
BENCHMARK(BM_FrameWithPress);

}  // namespace

BENCHMARK_MAIN();
