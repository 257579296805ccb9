#pragma once

namespace engine {
class Scene;
class Transform;
}  // namespace engine

namespace driftline {

class Assets;
class BackdropBackground;
class BackdropSpawner;

// What the scenery of the scene is made of, for tests.
struct SceneryParts {
  BackdropBackground* background = nullptr;
  BackdropSpawner* cloudSpawner = nullptr;
  BackdropSpawner* waveSpawner = nullptr;
};

// The scenery behind and around the boat, from the authored environments: one background
// picture per environment, the templates of every cloud and wave (kept under `templates`,
// which stays off), the environment catalogue, and the two conveyors. All switch on the
// stage-initialised channel, which follows every change of location or time of day.
SceneryParts BuildScenery(engine::Scene& scene, Assets& assets, engine::Transform* templates);

}  // namespace driftline
