#pragma once

namespace engine {

class GameObject;

// Lays out the active subtree under root, children before parents: content size fitters,
// then layout groups, then scroll views clamp their content. Cheap enough to run every
// frame; the event system and the renderer both run it for every canvas, and code that
// needs current rects right after changing a list may call it too.
void RebuildLayout(GameObject& root);

}  // namespace engine
