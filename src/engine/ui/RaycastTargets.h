#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/scene/Vector.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;
class Component;
class GameObject;
class RectTransform;
class Scene;
class Transform;
class Widget;

// The widgets a touch can hit, topmost first, with the objects from their root canvas down
// to them: RaycastUi asks this instead of working out every live widget's layer, order and
// rect again for every touch.
//
// What is kept, and so what must refill it, is only the order and the tree:
//  - objects made, destroyed, renamed or reparented, components added or removed, and
//    moves among their siblings of a target's object, a layer's object or one of their
//    ancestors (the scene's watchedOrderVersion; the targets are watched for it);
//  - the layers: a canvas switched on or off, its sortOrder or overrideSorting changed;
//  - the set of live widgets with raycastTarget on: a widget or its object switched, the
//    flag changed. The flag is a plain field, so every raycast checks the set.
// Rects (moves, resizes, layouts, scrolling, the screen size), the masks and scroll views
// that clip, and each widget's own HitTest are read anew by every raycast.
class RaycastTargets {
 public:
  // The topmost raycast-target widget under a screen point, else nullptr; the rects are
  // read as they are.
  Widget* Raycast(Scene& scene, Vector2 screenPoint);

 private:
  // An object on the way from a root canvas to a target.
  struct Node {
    const GameObject* object = nullptr;
    const RectTransform* rect = nullptr;  // its first one; nullptr: it fills its parent's rect
    int parent = -1;  // in the layer's nodes; -1 for the root canvas's object
    bool clips = false;  // at or below the layer's object: its masks and scroll views count
    bool mayClip = false;  // it has a mask or a scroll view, on or off
  };
  struct Target {
    Widget* widget = nullptr;
    int node = 0;  // its object, in its layer's nodes
  };
  struct Layer {
    const Canvas* canvas = nullptr;
    const Canvas* root = nullptr;  // its root canvas, which places and scales it
    std::size_t firstNode = 0;
    std::size_t endNode = 0;
    std::size_t firstTarget = 0;
    std::size_t endTarget = 0;
    bool mayClip = false;  // one of its nodes may clip: most layers of a game's screen have none
  };
  struct Candidate {
    Widget* widget = nullptr;
    const Canvas* layer = nullptr;
    std::size_t order = 0;  // its layer's place in the drawing order
  };

  bool Holds(const Scene& scene, const std::vector<Canvas*>& layers) const;
  void Refill(Scene& scene, const std::vector<Canvas*>& layers);
  void AddTarget(const Candidate& candidate);
  int NodeFor(const Transform& transform, int parent, bool clips);
  Widget* HitIn(const Layer& layer, Vector2 screenPoint);

  std::uint64_t sceneSerial_ = 0;
  std::uint64_t orderVersion_ = 0;
  std::vector<Canvas*> layers_;  // the layers as they were
  std::vector<const Widget*> live_;  // every live raycast target, drawn or not
  std::vector<Layer> hitLayers_;  // topmost first; only layers with targets
  std::vector<Node> nodes_;
  std::vector<Target> targets_;  // topmost first within each layer
  // Reused buffers.
  std::vector<Canvas*> layersNow_;
  std::vector<Candidate> candidates_;
  std::vector<const Transform*> chain_;
  std::vector<UiRect> rects_;
  std::vector<UiRect> clips_;  // what clips a node's children
};

}  // namespace engine
