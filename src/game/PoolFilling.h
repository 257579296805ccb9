#pragma once

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace driftline {

class Assets;

// Fills the template's pool with count copies under the parent when the managers start, after
// the registry's reset at start-up, so that play makes none of them (DynamicPoolSO::FillPool).
// The listener is the object that hears the start.
void FillPoolAtLoad(engine::GameObject& listener, Assets& assets, const engine::GameObject& templateObject,
                    engine::Transform* parent, int countLimitation, int count);

}  // namespace driftline
