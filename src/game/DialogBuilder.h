#pragma once

namespace engine {
class Scene;
}

namespace driftline {

class Assets;
class Blocker;
class MessageMenu;

// The message dialog on a canvas of its own above the HUD: a dimmed full-screen backing
// that takes every touch, a panel with the message, and the confirm and cancel buttons.
MessageMenu* BuildMessageDialog(engine::Scene& scene, Assets& assets);

// The busy blocker: an invisible full-screen control above everything, so no touch gets
// through while a foreground request runs.
Blocker* BuildBlocker(engine::Scene& scene, Assets& assets);

}  // namespace driftline
