#pragma once
#include <vector>

#include "engine/scene/Vector.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;
class Scene;
class Widget;

// One widget to draw, with its screen rect and clip rect (pixels, origin bottom-left).
struct UiDrawItem {
  Widget* widget = nullptr;
  const Canvas* layer = nullptr;  // the canvas layer it draws in
  UiRect rect;
  UiRect clip;  // UiRect::Unbounded() when nothing clips it
};

// Every enabled widget on an active object under an enabled canvas of the scene, in
// drawing order: canvas layers by sort order (then hierarchy), inside a layer depth first
// in sibling order, a parent before its children. Later items draw over earlier ones and
// are hit first. Runs the layout of every root canvas first (withLayout).
// out is cleared first and its capacity reused, so a steady frame does not allocate.
void CollectUiDrawItems(Scene& scene, std::vector<UiDrawItem>& out, bool withLayout = true);

// Lays out every enabled root canvas of the scene.
void RebuildCanvasLayouts(Scene& scene);

// The topmost raycast-target widget under a screen point, else nullptr: the last item of
// CollectUiDrawItems' list that takes the point, found from the widgets that take touches
// in their order, kept between taps (RaycastTargets), not from a walk over every object.
// It reads the rects as they are: lay out first.
Widget* RaycastUi(Scene& scene, Vector2 screenPoint);

}  // namespace engine
