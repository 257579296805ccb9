#pragma once

namespace engine {
class Scene;
}

namespace driftline {

class Assets;
struct GameAnimations;
struct SceneParts;

// Builds the game's scene in code: camera, event system, managers, the boat with the
// alpaca, its line and bait, effect templates, the HUD canvas, and every listener of the
// channels these pieces raise and hear.
SceneParts BuildGameScene(engine::Scene& scene, Assets& assets, const GameAnimations& animations);

}  // namespace driftline
