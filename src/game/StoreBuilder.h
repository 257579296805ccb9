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

// The gem shop and the not-enough-gems dialog, registered with the menu manager, the shop's
// button on the HUD, and the test video panel and payment sheet that the window shows for
// the local services (PlatformServices::UsePanels).
void BuildStoreScreens(engine::Scene& scene, Assets& assets, const SceneParts& parts);

}  // namespace driftline
