/*
 * Turns the scene's canvases into a flat list of widgets to draw, each with its screen rect and
 * clip. CollectUiDrawItems runs the layout, lists the layers and sends a Walker down each one,
 * which hands rects and clips from parent to child. RebuildCanvasLayouts remembers which root
 * canvases have live layout components, so an unchanged frame skips that search. The layer buffer,
 * the layout cache and the touch targets are function statics shared by every call, so these
 * functions belong on one thread.
 */
#include "engine/ui/UiTraversal.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RaycastTargets.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"

namespace engine {

namespace {

// One buffer for both users below, kept for its capacity. Its content is good only until the next
// Canvas::Layers call, so each user refills it before reading.
std::vector<Canvas*>& LayerBuffer() {
  static std::vector<Canvas*> layers;
  return layers;
}

// Walks one layer top-down, resolving each rect from its parent's (so every rect costs one
// step, not a walk to the root) and converting to screen pixels with the layer's scale.
struct Walker {
  std::vector<UiDrawItem>& out;
  const Canvas* layer;
  // Scale and origin come from the root canvas, for a nested layer too.
  float scale;
  Vector2 origin;

  // With origin (10, 0) and scale 2, the rect (5, 3, 100, 40) becomes (20, 6, 200, 80).
  UiRect ToScreen(const UiRect& r) const {
    return {origin.x + r.x * scale, origin.y + r.y * scale, r.width * scale, r.height * scale};
  }

  // rect is in canvas units, clip in pixels. clip is passed by value, so narrowing it here reaches
  // the object's descendants but not its siblings.
  void Visit(GameObject& object, const UiRect& rect, UiRect clip) {
    UiRect screen = ToScreen(rect);
    ScrollView* scroll = nullptr;
    bool masks = false;
    for (int i = 0; i < object.componentCount(); ++i) {
      Component* c = object.GetComponentAt(i);
      if (c->HasTag(Component::TAG_RECT_TRANSFORM)) continue;  // the common case, cheaply
      if (c->HasTag(Component::TAG_SCROLL_VIEW)) {
        if (c->isActiveAndEnabled()) scroll = static_cast<ScrollView*>(c);
      } else if (c->HasTag(Component::TAG_RECT_MASK)) {
        masks = masks || c->isActiveAndEnabled();
      } else if (c->HasTag(Component::TAG_WIDGET)) {
        auto* widget = static_cast<Widget*>(c);
        // Takes the clip handed down from above: the object's own mask or scroll view narrows it
        // only after this loop, and so only for the children.
        if (widget->isActiveAndEnabled()) out.push_back({widget, layer, screen, clip});
      }
    }
    // A clip from x 0 to 100 and a mask from 60 to 160 leave 60 to 100. When they do not meet the
    // result has zero size, and the children are still listed with it.
    if (masks) clip = UiRect::Intersect(clip, screen);
    if (scroll != nullptr) clip = UiRect::Intersect(clip, ToScreen(scroll->viewportCanvasRect()));
    Transform& t = object.transform();
    for (int i = 0; i < t.childCount(); ++i) {
      GameObject& child = t.GetChild(i)->gameObject();
      if (!child.activeInHierarchy()) continue;
      const RectTransform* rt = nullptr;
      bool ownLayer = false;
      // One pass answers both questions: which rect to resolve, and whether the child starts a
      // layer. A nested canvas without overrideSorting stays in its parent's layer.
      for (int k = 0; k < child.componentCount(); ++k) {
        Component* c = child.GetComponentAt(k);
        if (c->HasTag(Component::TAG_RECT_TRANSFORM)) {
          if (rt == nullptr) rt = static_cast<RectTransform*>(c);
        } else if (c->HasTag(Component::TAG_CANVAS)) {
          auto* nested = static_cast<Canvas*>(c);
          ownLayer = ownLayer || (nested->isActiveAndEnabled() && nested->overrideSorting);
        }
      }
      // Walking in here as well would list its whole subtree twice.
      if (ownLayer) continue;  // drawn as a layer of its own
      // A child without a RectTransform passes its parent's rect on unchanged, so grandchildren
      // resolve against that.
      Visit(child, rt != nullptr ? rt->Resolve(rect) : rect, clip);
    }
  }
};

}  // namespace

Widget* RaycastUi(Scene& scene, Vector2 p) {
  static RaycastTargets targets;
  return targets.Raycast(scene, p);
}

namespace {

// The root canvases with something to lay out (most have no fitter, group or scroll view
// on), found again when the tree's shape, the layers or the live layout components change.
struct LayoutRoots {
  std::uint64_t sceneSerial = 0;
  std::uint64_t structureVersion = 0;
  std::vector<Canvas*> layers;
  std::vector<Component*> live;
  std::vector<Canvas*> roots;

  // Compares the kept pointers without following them, since they may belong to canvases or
  // components that are gone by now.
  bool Holds(const Scene& scene, const std::vector<Canvas*>& now) const {
    return sceneSerial == scene.serial() && structureVersion == scene.structureVersion() && layers == now &&
           live == scene.liveLayoutComponents();
  }

  void Refill(const Scene& scene, const std::vector<Canvas*>& now) {
    sceneSerial = scene.serial();
    structureVersion = scene.structureVersion();
    layers.assign(now.begin(), now.end());
    live.assign(scene.liveLayoutComponents().begin(), scene.liveLayoutComponents().end());
    roots.clear();
    for (Canvas* c : now) {
      if (!c->isRootCanvas()) continue;
      const Transform& root = c->gameObject().transform();
      // A nested canvas gets no entry of its own; a layout component below it counts for the root
      // canvas above.
      if (std::any_of(live.begin(), live.end(),
                      [&root](const Component* l) { return l->transform().IsChildOf(root); })) {
        roots.push_back(c);
      }
    }
  }
};

}  // namespace

void RebuildCanvasLayouts(Scene& scene) {
  if (scene.liveLayoutComponents().empty()) return;
  std::vector<Canvas*>& layers = LayerBuffer();
  Canvas::Layers(scene, layers);
  static LayoutRoots cache;
  if (!cache.Holds(scene, layers)) cache.Refill(scene, layers);
  for (Canvas* c : cache.roots) RebuildLayout(c->gameObject());
}

void CollectUiDrawItems(Scene& scene, std::vector<UiDrawItem>& out, bool withLayout) {
  out.clear();
  if (withLayout) RebuildCanvasLayouts(scene);
  std::vector<Canvas*>& layers = LayerBuffer();
  // Listed again even after a layout pass, because RebuildCanvasLayouts returns before filling the
  // shared buffer when no layout component is live.
  Canvas::Layers(scene, layers);
  for (Canvas* layer : layers) {
    const Canvas* root = layer->rootCanvas();
    Walker walker{out, layer, root->scaleFactor(), root->screenRect().min()};
    // Each layer starts unclipped, so a nested canvas with overrideSorting is not cut by masks or
    // scroll views above it.
    walker.Visit(layer->gameObject(), CanvasRectOf(layer->gameObject()), UiRect::Unbounded());
  }
}

}  // namespace engine
