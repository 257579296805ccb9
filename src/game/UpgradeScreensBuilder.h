#pragma once

namespace engine {
class Scene;
class Transform;
}  // namespace engine

namespace driftline {

class Assets;
struct SceneParts;

// The upgrade screen (alpaca, fishing rod and reborn rows) with its HUD button, the reborn
// disclaimer, the reborn confirmation and the screen shown while the boat sails home,
// registered with the menu manager.
void BuildUpgradeScreens(engine::Scene& scene, engine::Transform* canvas, Assets& assets, const SceneParts& parts);

}  // namespace driftline
