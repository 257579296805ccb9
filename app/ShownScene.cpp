/*
 * Puts the engine demo and the game behind the one ShownScene interface, with MakeShownScene
 * choosing between them. The demo runs the plain engine frame and ignores taps and closing; the
 * game moves its frame clock, if it has one, before each frame and passes taps and the close on.
 * Both give the renderer a function that collects the lines from the current state when called.
 */
#include "ShownScene.h"

#include <memory>
#include <vector>

#include "DemoScene.h"
#include "FixedGameClock.h"
#include "core/FishingLine.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Random.h"
#include "engine/scene/Scene.h"
#include "game/Game.h"

namespace {

class ShownDemo : public ShownScene {
 public:
  // Seeded is called to produce the constructor's argument, which puts the seeding ahead of
  // everything DemoScene builds.
  explicit ShownDemo(const SceneChoice& choice) : demo_(Seeded(choice)) {}
  engine::Engine& Engine() override { return demo_.Engine(); }
  engine::WorldLineSource WorldLines() const override {
    // The function captures this, so it must not be called once the scene is destroyed.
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

std::unique_ptr<engine::TestClock> MakeFrameClock(const SceneChoice& choice) {
  if (!choice.frameClock) return nullptr;
  if (choice.temporaryPlayer) return std::make_unique<driftline::FixedGameClock>();
  // The system time is read once, as the starting point; after that only AdvanceSeconds moves the
  // clock.
  engine::SystemClock now;
  return std::make_unique<engine::TestClock>(now.UtcNow(), now.UtcOffsetMinutes());
}

class ShownGame : public ShownScene {
 public:
  explicit ShownGame(const SceneChoice& choice)
      : clock_(MakeFrameClock(choice)), game_(choice.dataFolder, choice.assetsFolder, clock_.get(), choice.seed) {
    if (choice.servicePanels) game_.Assets().services.UsePanels();
  }
  engine::Engine& Engine() override { return game_.Engine(); }
  void Frame(double seconds) override {
    // The clock moves first, so the first frame of 1/60 s already sees the start time plus 1/60 s.
    if (clock_) clock_->AdvanceSeconds(seconds);
    game_.Frame(seconds);
  }
  void Close() override { game_.Close(); }
  engine::WorldLineSource WorldLines() const override { return CollectLines; }
  void Tap(float x, float y) override { game_.Input().Tap(0, {x, y}); }

 private:
  // The game's line renderers, as world lines.
  static void CollectLines(const engine::Scene& scene, std::vector<engine::WorldLine>& out) {
    for (engine::Component* c : scene.components()) {
      // The cast gives null for other kinds of component; a line that is not active and enabled is
      // left out too, so it is not drawn.
      auto* line = dynamic_cast<const driftline::LineRenderer*>(c);
      if (line == nullptr || !line->isActiveAndEnabled()) continue;
      const auto& [from, to] = line->Positions();
      const auto& rgba = line->color;
      out.push_back({engine::Vector2(from),
                     engine::Vector2(to),
                     line->width,
                     {rgba[0], rgba[1], rgba[2], rgba[3]},
                     line->sortingOrder});
    }
  }

  std::unique_ptr<engine::TestClock> clock_;  // before game_, which reads it; null: the system's
  driftline::Game game_;
};

}  // namespace

// The default for a scene without a clock of its own; ShownGame overrides it to advance its clock
// as well.
void ShownScene::Frame(double seconds) { Engine().Frame(seconds); }

std::unique_ptr<ShownScene> MakeShownScene(const SceneChoice& choice) {
  if (choice.demo) return std::make_unique<ShownDemo>(choice);
  return std::make_unique<ShownGame>(choice);
}
