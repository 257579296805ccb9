#pragma once

namespace engine {
class Scene;
}

namespace driftline {

class Assets;
struct SceneParts;

// The server client, the save-conflict dialog and the account screen on a canvas of their
// own between the screens and the message dialog, the account button under the settings
// button, and their wiring: a linked account runs the preload chain in the foreground, and
// a record taken from the server sets up its stage and the HUD again.
void BuildBackend(engine::Scene& scene, Assets& assets, SceneParts& parts);

}  // namespace driftline
