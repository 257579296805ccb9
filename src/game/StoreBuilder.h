#pragma once

namespace engine {
class Scene;
}

namespace driftline {

class Assets;
struct SceneParts;

// The managers of the ad service and the store, on the run's platform services. Build them
// before the screens that hold video or buy buttons.
void BuildStoreServices(engine::Scene& scene, Assets& assets, SceneParts& parts);

}  // namespace driftline
