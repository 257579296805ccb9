// What the user interface costs per frame: the event system (layout of the canvas, the
// raycast of every touch, event delivery) and the renderer's walk over the widgets, for a
// screen of about 40 widgets (41): a header with a title, two buttons with labels, and a
// scroll list of 17 rows (image + label).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/frame/Engine.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Screen.h"
#include "engine/runtime/AllocationCounter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiTraversal.h"

namespace {

using engine::Vector2;

struct Screen40 {
  engine::Engine engine;
  engine::ScriptedInput input;
  engine::ScrollView* list = nullptr;
  int widgets = 0;

  Screen40() {
    engine::Screen::SetResolution(1080, 2340);
    engine.SetInputSource(&input);
    engine::Scene& scene = engine.scene();
    engine::ui::CreateEventSystem(scene);
    engine::Canvas* canvas = engine::ui::CreateCanvas(scene, "Canvas");
    engine::Transform* root = &canvas->transform();
    engine::Image* header = engine::ui::CreateImage(scene, "Header", root);
    header->GetComponent<engine::RectTransform>()->Pin({0.5f, 1}, {0.5f, 1}, {1242, 300});
    engine::ui::CreateText(scene, "Title", &header->transform(), "1.5K <size=15>Metres Left</size >", 60);
    for (int i = 0; i < 2; ++i) {
      engine::Button* b = engine::ui::CreateButton(scene, "Button " + std::to_string(i), root, "Go");
      b->GetComponent<engine::RectTransform>()->Pin({0, 0}, {0, 0}, {500, 150}, {50.0f + 600 * i, 50});
    }
    list = engine::ui::CreateScrollView(scene, "List", root);
    list->GetComponent<engine::RectTransform>()->Stretch(40, 40, 400, 300);
    for (int i = 0; i < 17; ++i) {
      engine::Image* row = engine::ui::CreateImage(scene, "Row " + std::to_string(i), &list->content->transform());
      row->GetComponent<engine::RectTransform>()->sizeDelta = {0, 180};
      engine::ui::CreateText(scene, "Label", &row->transform(), "Row " + std::to_string(i), 48);
    }
    engine.Frame(1.0 / 60);
    std::vector<engine::UiDrawItem> items;
    engine::CollectUiDrawItems(scene, items);
    widgets = static_cast<int>(items.size());
  }
  ~Screen40() { engine::Screen::ResetResolution(); }
};

// One frame with a finger dragging the list (layout, raycast, drag delivery, clamping).
void BM_UiFrameDraggingList(benchmark::State& state) {
  Screen40 s;
  float y = 1000;
  s.input.TouchDown(0, {540, y});
  s.engine.Frame(1.0 / 60);
  std::uint64_t before = engine::AllocationCount();
  for (auto _ : state) {
    y = y > 1800 ? 1000 : y + 7;
    s.input.Move(0, {540, y});
    s.engine.Frame(1.0 / 60);
  }
  state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(engine::AllocationCount() - before),
                                                      benchmark::Counter::kAvgIterations);
  state.counters["widgets"] = s.widgets;
}
BENCHMARK(BM_UiFrameDraggingList);

// One frame with nobody touching: the floor every frame pays.
void BM_UiFrameIdle(benchmark::State& state) {
  Screen40 s;
  std::uint64_t before = engine::AllocationCount();
  for (auto _ : state) s.engine.Frame(1.0 / 60);
  state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(engine::AllocationCount() - before),
                                                      benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UiFrameIdle);

// The renderer's side: lay out and list the widgets in drawing order.
void BM_UiCollectDrawItems(benchmark::State& state) {
  Screen40 s;
  std::vector<engine::UiDrawItem> items;
  engine::CollectUiDrawItems(s.engine.scene(), items);
  std::uint64_t before = engine::AllocationCount();
  for (auto _ : state) {
    engine::CollectUiDrawItems(s.engine.scene(), items);
    benchmark::DoNotOptimize(items.data());
  }
  state.counters["allocs/op"] = benchmark::Counter(static_cast<double>(engine::AllocationCount() - before),
                                                   benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UiCollectDrawItems);

// A tap on the game between the screen's buttons (down in one frame, up in the next), while
// floating labels come to the front of their holder every frame as the damage numbers do:
// the hit test keeps its targets across those moves.
void BM_UiTapWhileLabelsMove(benchmark::State& state) {
  Screen40 s;
  engine::Scene& scene = s.engine.scene();
  engine::Transform* holder = &engine::ui::CreateUiObject(scene, "Labels", scene.roots().back())->transform();
  for (int i = 0; i < 30; ++i) engine::ui::CreateText(scene, "Damage", holder, "1.5K", 40);
  const Vector2 beside{522, 88};  // between the two buttons, under the list: nothing is hit
  auto frame = [&s, holder] {
    holder->GetChild(0)->SetAsLastSibling();
    s.engine.Frame(1.0 / 60);
  };
  for (int i = 0; i < 10; ++i) frame();
  std::uint64_t before = engine::AllocationCount();
  for (auto _ : state) {
    s.input.TouchDown(0, beside);
    frame();
    s.input.Up(0, beside);
    frame();
  }
  state.counters["allocs/tap"] = benchmark::Counter(static_cast<double>(engine::AllocationCount() - before),
                                                    benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UiTapWhileLabelsMove);

}  // namespace
