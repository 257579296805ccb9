#pragma once

namespace engine {
class Scene;
}

namespace driftline {

class Assets;
struct SceneParts;

// The bird that visits the sky with its offer of an ad perk, and the offline-earnings
// dialog, on a canvas of their own above the screens; both registered with the menu
// manager. Taps on the world's colliders reach the bird from here.
void BuildOffers(engine::Scene& scene, Assets& assets, SceneParts& parts);

}  // namespace driftline
