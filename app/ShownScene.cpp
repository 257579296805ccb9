#include "ShownScene.h"

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "DemoScene.h"
#include "FixedGameClock.h"
#include "core/FishingLine.h"
#include "engine/runtime/Clock.h"
#include "engine/scene/Scene.h"
#include "game/Game.h"

namespace {

class ShownDemo : public ShownScene {
 public:
  explicit ShownDemo(const SceneChoice& choice) : demo_(choice.assetsFolder) {}
  engine::Engine& Engine() override { return demo_.Engine(); }
  engine::WorldLineSource WorldLines() const override {
    return [this](const engine::Scene&, std::vector<engine::WorldLine>& out) { demo_.CollectLines(out); };
  }

 private:
  DemoScene demo_;
};

// A data folder that lives as long as one shown game.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device seed;
    path_ = std::filesystem::temp_directory_path() / ("driftline-shown-" + std::to_string(seed()) + std::to_string(seed()));
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::unique_ptr<engine::TestClock> MakeFrameClock(const SceneChoice& choice) {
  if (!choice.frameClock) return nullptr;
  if (choice.dataFolder.empty()) return std::make_unique<driftline::FixedGameClock>();
  engine::SystemClock now;
  return std::make_unique<engine::TestClock>(now.UtcNow(), now.UtcOffsetMinutes());
}

class ShownGame : public ShownScene {
 public:
  explicit ShownGame(const SceneChoice& choice)
      : scratch_(choice.dataFolder.empty() ? std::make_optional<ScratchFolder>() : std::nullopt),
        clock_(MakeFrameClock(choice)),
        game_(scratch_ ? scratch_->Path() : choice.dataFolder, choice.assetsFolder, clock_.get(), choice.seed) {}
  engine::Engine& Engine() override { return game_.Engine(); }
  void Frame(double seconds) override {
    if (clock_) clock_->AdvanceSeconds(seconds);
    game_.Frame(seconds);
  }
  engine::WorldLineSource WorldLines() const override { return CollectLines; }
  void Tap(float x, float y) override { game_.Input().Tap(0, {x, y}); }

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

  std::optional<ScratchFolder> scratch_;  // before game_: the game's files live in it
  std::unique_ptr<engine::TestClock> clock_;  // before game_, which reads it; null: the system's
  driftline::Game game_;
};

}  // namespace

void ShownScene::Frame(double seconds) { Engine().Frame(seconds); }

std::unique_ptr<ShownScene> MakeShownScene(const SceneChoice& choice) {
  if (choice.demo) return std::make_unique<ShownDemo>(choice);
  return std::make_unique<ShownGame>(choice);
}
