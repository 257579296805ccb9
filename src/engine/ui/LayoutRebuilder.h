#pragma once

namespace engine {

class GameObject;

// Lays out the active subtree under root, children before parents: content size fitters,
// then layout groups, then scroll views clamp their content. The event system runs it
// for every canvas before it hit-tests touches and before a frame is drawn, the renderer
// before it draws, and code that needs current rects right after changing a list may call it.
void RebuildLayout(GameObject& root);

}  // namespace engine
