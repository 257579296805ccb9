/*
 * Assembles one run of the game and takes it apart again. The scene is built last because it is
 * handed the assets and animations made before it. Teardown pauses the engine first, while
 * everything is still alive, then frees the engine ahead of the objects its scene points into.
 */
#include "game/Game.h"

#include "engine/physics/Physics2D.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Random.h"
#include "game/Animations.h"
#include "game/SceneBuilder.h"

namespace driftline {

Game::Game(const std::filesystem::path& dataFolder, const std::filesystem::path& assetsFolder, engine::Clock* clock,
           std::uint32_t seed, const ServerChoice& server) {
  // In place before the generator is seeded and the assets load, so a given clock covers the whole
  // start-up.
  if (clock != nullptr) scopedClock_ = std::make_unique<engine::ScopedClock>(*clock);
  engine::Random::InitState(seed);
  assets_ = std::make_unique<driftline::Assets>(dataFolder, assetsFolder);
  assets_->ChooseServer(server);
  animations_ = std::make_unique<GameAnimations>();
  BuildGameAnimations(*animations_, *assets_);
  physics_ = std::make_unique<engine::Physics2D>();
  engine_ = std::make_unique<engine::Engine>();
  engine_->SetInputSource(&input_);
  engine_->SetFixedStepper(physics_.get());
  parts_ = BuildGameScene(engine_->scene(), *assets_, *animations_);
}

Game::~Game() {
  Close();
  // The scene goes first: its listeners leave the channels, its components the profile.
  engine_.reset();
  physics_.reset();
  animations_.reset();
  assets_.reset();
}

}  // namespace driftline
