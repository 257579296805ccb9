#pragma once

namespace engine {
class Scene;
class Transform;
}  // namespace engine

namespace driftline {

class Assets;
struct SceneParts;

// The discovery dialog of a new species, the fish encyclopedia with its HUD button and the
// species card, registered with the menu manager.
void BuildEncyclopediaScreens(engine::Scene& scene, engine::Transform* canvas, Assets& assets, const SceneParts& parts);

}  // namespace driftline
