#pragma once

namespace engine {
class Scene;
class Transform;
}  // namespace engine

namespace driftline {

class Assets;
struct SceneParts;

// The followers: the skin library of their body parts, the actor template, the manager that
// spawns the actors, their damage numbers on the HUD canvas, the follower screen with its
// row template and the HUD button that opens it. Call it after the HUD and before
// BuildScreens, which gives every text built so far its language's font.
void BuildFollowers(engine::Scene& scene, Assets& assets, SceneParts& parts, engine::Transform* templates);

}  // namespace driftline
