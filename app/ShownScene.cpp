#include "ShownScene.h"

#include <vector>

#include "DemoScene.h"
#include "core/FishingLine.h"
#include "engine/runtime/Random.h"
#include "engine/scene/Scene.h"
#include "game/Game.h"

namespace {

class ShownDemo : public ShownScene {
 public:
  explicit ShownDemo(const SceneChoice& choice) : demo_(Seeded(choice)) {}
  engine::Engine& engine() override { return demo_.engine(); }
  engine::WorldLineSource worldLines() const override {
    return [this](const engine::Scene&, std::vector<engine::WorldLine>& out) { demo_.CollectLines(out); };
  }

 private:
  // Before the scene is built: its particles draw from the generator.
  static const std::filesystem::path& Seeded(const SceneChoice& choice) {
    engine::Random::InitState(choice.seed);
    return choice.assetsFolder;
  }

  DemoScene demo_;
};

class ShownGame : public ShownScene {
 public:
  explicit ShownGame(const SceneChoice& choice)
      : game_(choice.dataFolder, choice.assetsFolder, nullptr, choice.seed) {}
  engine::Engine& engine() override { return game_.engine(); }
  void Close() override { game_.Close(); }
  engine::WorldLineSource worldLines() const override { return CollectLines; }
  void Tap(float x, float y) override { game_.input().Tap(0, {x, y}); }

 private:
  // The game's line renderers, as world lines.
  static void CollectLines(const engine::Scene& scene, std::vector<engine::WorldLine>& out) {
    for (engine::Component* c : scene.components()) {
      auto* line = dynamic_cast<const driftline::LineRenderer*>(c);
      if (line == nullptr || !line->isActiveAndEnabled()) continue;
      const auto& [from, to] = line->Positions();
      const auto& rgba = line->color;
      out.push_back({engine::Vector2(from), engine::Vector2(to), line->width, {rgba[0], rgba[1], rgba[2], rgba[3]},
                     line->sortingOrder});
    }
  }

  driftline::Game game_;
};

}  // namespace

std::unique_ptr<ShownScene> MakeShownScene(const SceneChoice& choice) {
  if (choice.demo) return std::make_unique<ShownDemo>(choice);
  return std::make_unique<ShownGame>(choice);
}
