#pragma once

namespace engine {
class Canvas;
class Scene;
}  // namespace engine

namespace driftline {

class Assets;
class InGameUi;

// The in-game HUD on the 1242 x 2688 portrait canvas: stage badge and sub-stage at the top,
// the fish meter with its metres left under it, the damage per second, gold at the top
// left, the running perks under the gold, the ad-perk bar under the meter and the two
// boss-stage buttons at the right. Returns the screen's menu component (its object is
// switched off by the menu manager until the fishing loop opens it).
InGameUi* BuildHud(engine::Scene& scene, engine::Canvas& canvas, Assets& assets);

}  // namespace driftline
