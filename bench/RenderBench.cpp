// Off-screen frames per second at the window's default size (414 x 896) with SDL's software
// renderer: a canvas of 40 widgets (sprite images, flat panels, Latin, Chinese and rich-text
// labels, buttons) over 30 world sprites (backdrop, boat, alpaca, fish, particles' art).
// The second case changes one label every frame (a gold counter), the third runs the
// composed game scene past its tutorial, ten seconds in, with both conveyors of clouds and
// waves drifting (backdrop_pieces: those switched on), the fourth the same with thirty
// followers on screen, the fifth with the new-species dialog left open over them. The counter
// frames_per_second is the figure to read.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/frame/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/sdl/OffscreenRenderer.h"
#include "engine/render/sdl/SceneDrawer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "core/PlayerPrefSO.h"
#include "framework/MenuManager.h"
#include "game/Game.h"
#include "scenery/Backdrop.h"
#include "screens/FishDiscoveryMenu.h"
#include "engine/runtime/PackagedAssets.h"

namespace {

using engine::Vector2;
using engine::Vector3;

// Times off-screen drawing, first of a scene built by hand and then of the composed game.
// RenderScene builds its sprites and widgets in the constructor and draws one frame there, so the
// timed Frame calls measure repeated drawing; Counter hands out the label that one benchmark
// changes. The game benchmarks create a Game in a temporary folder, mark the tutorial as shown,
// attach a renderer of the same size and run warm-up frames. Each benchmark ends by giving its
// renderer's statistics to Report.
constexpr int WIDTH = 414;
constexpr int HEIGHT = 896;

const std::filesystem::path ASSETS = engine::PackagedAssetsFolder();

class RenderScene {
 public:
  RenderScene() : renderer_(WIDTH, HEIGHT) {
    engine_.SetRenderer(&renderer_);
    engine::Scene& scene = engine_.scene();
    engine::GameObject* eye = scene.CreateGameObject("Camera");
    // The camera stands back from the plane z = 0, on which the world sprites lie.
    eye->transform().SetPosition({0, 0, -10});
    eye->AddComponent<engine::Camera>();
    BuildWorld(scene);
    BuildCanvas(scene);
    engine_.Frame(1.0 / 60);  // rasterise and lay out once
  }

  void Frame() { engine_.Frame(1.0 / 60); }
  // The label belongs to the scene, so the pointer is good only as long as this RenderScene.
  engine::Text* Counter() const { return counter_; }
  const engine::DrawStats& Stats() const { return renderer_.stats(); }

 private:
  const engine::Sprite* Art(const std::string& path, float ppu = engine::Sprite::DEFAULT_PIXELS_PER_UNIT) {
    // An image whose size cannot be read counts as 128 by 128, so the layout still works without
    // it.
    Vector2 size = engine::Sprite::ReadImageSize(ASSETS / "sprites" / path).value_or(Vector2{128, 128});
    // Each call makes a new Sprite, even for a path used before. Holding them by unique_ptr keeps
    // the returned pointers valid while the vector grows.
    sprites_.push_back(std::make_unique<engine::Sprite>(path, path, size, ppu));
    return sprites_.back().get();
  }

  void BuildWorld(engine::Scene& scene) {
    auto place = [&](const engine::Sprite* s, Vector3 at, int order) {
      engine::GameObject* o = scene.CreateGameObject(s->name);
      o->transform().SetPosition(at);
      o->AddComponent<engine::SpriteRenderer>(s, order);
    };
    // The sorting orders decide what covers what: backdrop at -10, fish at 0, then alpaca, boat,
    // rod and bait from 1 to 4, and the particle art on top at 5.
    place(Art("backgrounds/bg_pacific_day.svg", 134.4f), {0, 0, 0}, -10);
    place(Art("boat.svg"), {0, 1, 0}, 2);
    place(Art("alpaca_idle.svg"), {-0.3f, 1.6f, 0}, 1);
    place(Art("rod.svg"), {0.6f, 1.7f, 0}, 3);
    place(Art("bait.svg"), {1.5f, -1, 0}, 4);
    const char* fish[] = {"fish/fish_coral_snapper.svg", "fish/fish_tidal_tuna.svg", "fish/fish_starry_puffer.svg",
                          "fish/fish_lantern_fish.svg", "fish/fish_ghost_eel.svg"};
    // The fifteen fish reuse five images and climb in a diagonal, from (-2, -4.5) to (2.2, -1), so
    // neighbours overlap and have to be blended.
    for (int i = 0; i < 15; ++i) place(Art(fish[i % 5]), {-2 + 0.3f * i, -4.5f + 0.25f * i, 0}, 0);
    const char* bits[] = {"particles/bubble.svg", "particles/coin.svg", "particles/sparkle.svg"};
    // At 400 pixels per unit a 128-pixel image is only 0.32 units wide, which keeps these small
    // beside the fish.
    for (int i = 0; i < 10; ++i) place(Art(bits[i % 3], 400), {-2 + 0.45f * i, 2.5f - 0.2f * i, 0}, 5);
  }

  void BuildCanvas(engine::Scene& scene) {
    namespace ui = engine::ui;
    engine::Transform* root = &ui::CreateCanvas(scene, "Canvas")->transform();
    // The widgets are all placed through this with the same two zero vectors, so position and size
    // alone set them apart. The component's object must have a RectTransform.
    auto pin = [](engine::Component* c, Vector2 at, Vector2 size) {
      c->GetComponent<engine::RectTransform>()->Pin({0, 0}, {0, 0}, size, at);
    };
    engine::Image* panel = ui::CreateImage(scene, "Panel", root, engine::Color::White(), Art("ui/panel.svg"));
    pin(panel, {60, 1900}, {1120, 700});
    const char* icons[] = {"ui/icon_gold.svg", "ui/icon_gems.svg", "ui/icon_settings.svg",
                           "ui/icon_shop.svg", "ui/icon_book.svg", "ui/icon_followers.svg"};
    for (int i = 0; i < 12; ++i) {  // 12 icons + 12 labels
      engine::Image* icon = ui::CreateImage(scene, "Icon", root, engine::Color::White(), Art(icons[i % 6]));
      // Six icons to a row, 180 apart, with the second row 220 higher in y. Icon 7 is in column 1
      // of row 1, at (260, 2220), and its label is 60 below that, at y = 2160.
      pin(icon, {80.0f + 180 * (i % 6), 2000.0f + 220 * static_cast<float>(i / 6)}, {128, 128});
      engine::Text* label = ui::CreateText(scene, "Label", root,
                                           i % 3 == 0 ? "金币 " + std::to_string(i) : "Gold " + std::to_string(i), 40);
      // The family follows the same test as the text, so labels 0, 3, 6 and 9 get the Chinese font
      // their characters need.
      label->fontFamily = i % 3 == 0 ? engine::FontFamily::Chinese : engine::FontFamily::Latin;
      pin(label, {80.0f + 180 * (i % 6), 1940.0f + 220 * static_cast<float>(i / 6)}, {170, 60});
    }
    for (int i = 0; i < 4; ++i) {  // 4 buttons: image + label each
      engine::Button* b = ui::CreateButton(scene, "Button", root, i % 2 == 0 ? "Upgrade" : "升级");
      // The image sits on the button's own object, so giving it a sprite changes the background
      // and leaves the label alone.
      b->GetComponent<engine::Image>()->sprite = Art("ui/button_enabled.svg");
      pin(b, {60.0f + 290 * i, 80}, {270, 120});
    }
    engine::Image* frame = ui::CreateImage(scene, "Meter", root, engine::Color::White(), Art("ui/meter_frame.svg"));
    pin(frame, {140, 1700}, {960, 96});
    engine::Image* fill = ui::CreateImage(scene, "Fill", root, engine::Color::White(), Art("ui/meter_fill.svg"));
    // The Filled type makes the amount of 0.6 count, so only part of the bar is drawn. Frame, fill
    // and label share one rectangle and are created from back to front.
    fill->type = engine::Image::Type::Filled;
    fill->SetFillAmount(0.6f);
    pin(fill, {140, 1700}, {960, 96});
    // The size tag sets the words smaller than the number, so this one label mixes two text sizes.
    counter_ = ui::CreateText(scene, "Metres", root, "1.5K <size=15>Metres Left</size >", 48);
    counter_->alignment = engine::TextAnchor::MiddleCenter;
    pin(counter_, {140, 1700}, {960, 96});
    for (int i = 0; i < 3; ++i) {  // flat backings
      // These have no sprite, only a colour at half opacity, so they exercise blending without any
      // image.
      engine::Image* flat = ui::CreateImage(scene, "Backing", root, {0.1f, 0.15f, 0.2f, 0.5f});
      pin(flat, {60.0f + 380 * i, 300}, {360, 200});
    }
    engine::Text* wrapped = ui::CreateText(scene, "Story", root,
                                           "The alpaca reels in one fish at a time; every tap is one pull.", 44);
    pin(wrapped, {60, 600}, {1120, 200});
  }

  // Members are destroyed in reverse order: the engine goes first, then the renderer it draws
  // with, and last the sprites its components point to.
  std::vector<std::unique_ptr<engine::Sprite>> sprites_;
  engine::OffscreenRenderer renderer_;
  engine::Engine engine_;
  engine::Text* counter_ = nullptr;
};

// Call it after the loop, when the iteration count is final. As a rate, 1,000 iterations in 2
// measured seconds show as 500 frames per second. Widgets are images plus texts, so a button
// counts as two.
void Report(benchmark::State& state, const engine::DrawStats& stats) {
  state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                           benchmark::Counter::kIsRate);
  state.counters["sprites"] = stats.sprites;
  state.counters["widgets"] = stats.images + stats.texts;
}

void BM_RenderSteadyFrame(benchmark::State& state) {
  RenderScene scene;
  // Nothing changes between these frames, so this is the baseline for the case with a changing
  // label.
  for (auto _ : state) scene.Frame();
  Report(state, scene.Stats());
}
BENCHMARK(BM_RenderSteadyFrame)->Unit(benchmark::kMicrosecond);

void BM_RenderFrameWithACountingLabel(benchmark::State& state) {
  RenderScene scene;
  int gold = 0;
  for (auto _ : state) {
    // The number differs in each frame, so the label's text from the frame before cannot simply be
    // shown again.
    scene.Counter()->SetText(std::to_string(++gold) + " <size=15>Metres Left</size >");
    scene.Frame();
  }
  Report(state, scene.Stats());
}
BENCHMARK(BM_RenderFrameWithACountingLabel)->Unit(benchmark::kMicrosecond);

void BM_RenderGameScene(benchmark::State& state) {
  std::random_device seed;
  std::filesystem::path data = std::filesystem::temp_directory_path() / ("driftline-bench-" + std::to_string(seed()));
  std::filesystem::create_directories(data);
  {
    // Declared before the game, so it is still there when the game that draws with it is
    // destroyed.
    engine::OffscreenRenderer renderer(WIDTH, HEIGHT);
    driftline::Game game(data, ASSETS, nullptr, 1);
    // Set before the first frame, so that the game finds the tutorial already shown when it starts
    // running.
    game.Assets().preferences.SetInt(driftline::PlayerPrefSO::HAS_SHOWN_TUTORIAL_KEY, 1);
    game.Engine().SetRenderer(&renderer);
    for (int i = 0; i < 600; ++i) game.Frame(1.0 / 60);
    for (auto _ : state) game.Frame(1.0 / 60);
    Report(state, renderer.stats());
    int pieces = 0;
    // Counted once, after the timing, so the figure describes the last frame and the scan costs
    // the benchmark nothing. Pieces that are switched off are left out.
    for (engine::Component* c : game.Scene().components()) {
      if (dynamic_cast<driftline::Backdrop*>(c) != nullptr && c->isActiveAndEnabled()) ++pieces;
    }
    state.counters["backdrop_pieces"] = pieces;
  }
  // The block above has ended and destroyed the game, so its stores are gone before the folder is
  // removed.
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_RenderGameScene)->Unit(benchmark::kMicrosecond);

// The composed scene with thirty followers on screen, each hitting at its interval. Their
// catches bring new species, whose dialog a player closes as it comes, as the autoplay does;
// left open, its dimming of the whole screen is drawn on every frame as well.
void RenderWithThirtyFollowers(benchmark::State& state, bool closeDiscoveries) {
  std::random_device seed;
  std::filesystem::path data = std::filesystem::temp_directory_path() / ("driftline-bench-" + std::to_string(seed()));
  std::filesystem::create_directories(data);
  {
    engine::OffscreenRenderer renderer(WIDTH, HEIGHT);
    driftline::Game game(data, ASSETS, nullptr, 1);
    game.Assets().preferences.SetInt(driftline::PlayerPrefSO::HAS_SHOWN_TUTORIAL_KEY, 1);
    game.Engine().SetRenderer(&renderer);
    game.Frame(1.0 / 60);
    driftline::Assets& assets = game.Assets();
    // Looked up after one frame has run. If the menu found is of another type the cast gives null,
    // and the frame function then closes nothing.
    auto* discovery = dynamic_cast<driftline::FishDiscoveryMenu*>(
        game.Parts().menuManager->FindMenu(assets.menus.fishDiscoveryMenuID.Value));
    auto frame = [&] {
      // Closing comes before the frame, so a dialog opened during one frame is gone before the
      // next is drawn.
      if (closeDiscoveries && discovery != nullptr && discovery->gameObject().activeSelf()) discovery->CloseMenu();
      game.Frame(1.0 / 60);
    };
    for (int64_t id = 1; id <= 30; ++id) {
      // The follower is entered in the profile before the event is raised, so listeners that look
      // there find it owned.
      assets.playerPrefSO.userModel.AddFollower(id);
      assets.channels.unlockFollowerEvent.Raise(id);
    }
    // 240 frames are four seconds of game time. They are drawn too, so first-use work in the
    // renderer falls outside the timing.
    for (int i = 0; i < 240; ++i) frame();  // they land
    for (auto _ : state) frame();
    Report(state, renderer.stats());
    // Read back from the profile, not assumed, so the report shows how many followers it really
    // holds.
    state.counters["followers"] = static_cast<double>(assets.playerPrefSO.userModel.UserFollowers().Size());
  }
  std::filesystem::remove_all(data);
}

void BM_RenderGameSceneWithThirtyFollowers(benchmark::State& state) { RenderWithThirtyFollowers(state, true); }
BENCHMARK(BM_RenderGameSceneWithThirtyFollowers)->Unit(benchmark::kMicrosecond);

// Differs from the case above only in the flag, so the gap between the two figures is what an open
// dialog costs.
void BM_RenderGameSceneWithThirtyFollowersUnderADialog(benchmark::State& state) {
  RenderWithThirtyFollowers(state, false);
}
BENCHMARK(BM_RenderGameSceneWithThirtyFollowersUnderADialog)->Unit(benchmark::kMicrosecond);

}  // namespace
