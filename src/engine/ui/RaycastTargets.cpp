/*
 * Finds the topmost widget under a screen point, keeping the hit order and the object tree between
 * calls and working out rects and clips anew. Raycast first asks Holds whether the kept state
 * still matches the scene; if not, Refill sorts the live targets by layer and drawing order, and
 * AddTarget records their ancestor chains as nodes. HitIn then resolves one layer's nodes from the
 * root down and tests its targets topmost first. This relies on nodes standing after their parents
 * and on a layer's nodes and targets being contiguous.
 */
#include "engine/ui/RaycastTargets.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"

namespace engine {

namespace {

// The layer a widget on this object draws in: the nearest live canvas with overrideSorting
// at or above it, else the outermost canvas, as the drawing walk splits the tree.
const Canvas* LayerOf(const GameObject& object) {
  const Canvas* outermost = nullptr;
  for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    const GameObject& o = t->gameObject();
    for (int i = 0; i < o.componentCount(); ++i) {
      Component* c = o.GetComponentAt(i);
      if (!c->HasTag(Component::TAG_CANVAS)) continue;
      auto* canvas = static_cast<const Canvas*>(c);
      if (canvas->overrideSorting && canvas->isActiveAndEnabled()) return canvas;
      // The climb goes on, so the last canvas written is the outermost one. Whether it is switched
      // on is not asked here; Refill drops widgets whose layer is not in the list of layers.
      outermost = canvas;
    }
  }
  return outermost;
}

// Whether a draws over b, both in one layer: later in a depth-first walk in sibling order
// (a child after its parent), and on one object the later component.
bool DrawsOver(const Widget& a, const Widget& b) {
  const Transform* ta = &a.gameObject().transform();
  const Transform* tb = &b.gameObject().transform();
  if (ta == tb) {
    const GameObject& o = a.gameObject();
    for (int i = 0; i < o.componentCount(); ++i) {
      // Testing a first makes a widget compared with itself yield false, as std::sort requires of
      // its comparison.
      if (o.GetComponentAt(i) == &a) return false;
      if (o.GetComponentAt(i) == &b) return true;
    }
    return false;
  }
  if (ta->IsChildOf(*tb)) return true;
  if (tb->IsChildOf(*ta)) return false;
  auto depth = [](const Transform* t) {
    int d = 0;
    for (; t->parent() != nullptr; t = t->parent()) ++d;
    return d;
  };
  int da = depth(ta);
  int db = depth(tb);
  // Neither object is above the other here, so once both are at the same depth they still differ,
  // and climbing together ends at two siblings whose order decides.
  for (; da > db; --da) ta = ta->parent();
  for (; db > da; --db) tb = tb->parent();
  while (ta->parent() != tb->parent()) {
    ta = ta->parent();
    tb = tb->parent();
  }
  return ta->GetSiblingIndex() > tb->GetSiblingIndex();
}

// Switched-off masks and scroll views count too: the result is kept in the node, so turning one on
// later needs no refill. ClipBy checks the live state on each raycast.
bool MayClip(const GameObject& object) {
  for (int i = 0; i < object.componentCount(); ++i) {
    const Component* c = object.GetComponentAt(i);
    if (c->HasTag(Component::TAG_SCROLL_VIEW) || c->HasTag(Component::TAG_RECT_MASK)) return true;
  }
  return false;
}

struct ToScreen {
  float scale;
  Vector2 origin;
  UiRect operator()(const UiRect& r) const {
    return {origin.x + r.x * scale, origin.y + r.y * scale, r.width * scale, r.height * scale};
  }
};

// What the live masks and scroll views of an object leave of clip for its children.
UiRect ClipBy(const GameObject& object, const UiRect& screen, const ToScreen& toScreen, UiRect clip) {
  const ScrollView* scroll = nullptr;
  bool masks = false;
  for (int i = 0; i < object.componentCount(); ++i) {
    Component* c = object.GetComponentAt(i);
    if (c->HasTag(Component::TAG_SCROLL_VIEW)) {
      if (c->isActiveAndEnabled()) scroll = static_cast<const ScrollView*>(c);
    } else if (c->HasTag(Component::TAG_RECT_MASK)) {
      masks = masks || c->isActiveAndEnabled();
    }
  }
  if (masks) clip = UiRect::Intersect(clip, screen);
  if (scroll != nullptr) clip = UiRect::Intersect(clip, toScreen(scroll->viewportCanvasRect()));
  return clip;
}

}  // namespace

Widget* RaycastTargets::Raycast(Scene& scene, Vector2 p) {
  Canvas::Layers(scene, layersNow_);
  if (!Holds(scene, layersNow_)) Refill(scene, layersNow_);
  for (const Layer& layer : hitLayers_) {
    if (Widget* hit = HitIn(layer, p)) return hit;
  }
  return nullptr;
}

bool RaycastTargets::Holds(const Scene& scene, const std::vector<Canvas*>& layers) const {
  if (sceneSerial_ != scene.serial() || orderVersion_ != scene.watchedOrderVersion() || layers_ != layers) {
    return false;
  }
  // live_ was filled in the scene's order, which mostly still holds: each one is looked for
  // where it stood then, and searched for only when it is not there.
  std::size_t count = 0;
  for (const Component* c : scene.liveWidgets()) {
    const auto* widget = static_cast<const Widget*>(c);
    if (!widget->raycastTarget) continue;
    const bool inPlace = count < live_.size() && live_[count] == widget;
    // A changed order alone is no reason to refill: with A, B kept and B, A now, the search finds
    // both and the count still matches. The final count catches widgets that have gone, and kept
    // pointers are compared here but not followed.
    if (!inPlace && std::find(live_.begin(), live_.end(), widget) == live_.end()) return false;
    ++count;
  }
  return count == live_.size();
}

void RaycastTargets::Refill(Scene& scene, const std::vector<Canvas*>& layers) {
  sceneSerial_ = scene.serial();
  layers_.assign(layers.begin(), layers.end());
  live_.clear();
  candidates_.clear();
  for (Component* c : scene.liveWidgets()) {
    auto* widget = static_cast<Widget*>(c);
    if (!widget->raycastTarget) continue;
    // Recorded before the layer check because Holds counts undrawn targets too; leaving them out
    // would force a refill on each raycast.
    live_.push_back(widget);
    const Canvas* layer = LayerOf(widget->gameObject());
    auto at = std::find(layers.begin(), layers.end(), layer);
    if (at == layers.end()) continue;  // not drawn
    candidates_.push_back({widget, layer, static_cast<std::size_t>(at - layers.begin())});
  }
  // Later layers are drawn on top, so they sort first. Equal order means the same layer, which is
  // what DrawsOver needs to compare two widgets.
  std::sort(candidates_.begin(), candidates_.end(), [](const Candidate& a, const Candidate& b) {
    return a.order != b.order ? a.order > b.order : DrawsOver(*a.widget, *b.widget);
  });
  hitLayers_.clear();
  nodes_.clear();
  targets_.clear();
  for (const Candidate& candidate : candidates_) AddTarget(candidate);
  // Watching may not change the version, but read it afterwards all the same.
  orderVersion_ = scene.watchedOrderVersion();
}

void RaycastTargets::AddTarget(const Candidate& candidate) {
  // Looking at the last layer alone is enough because the sorted candidates of a layer are
  // adjacent.
  if (hitLayers_.empty() || hitLayers_.back().canvas != candidate.layer) {
    std::size_t nodes = nodes_.size();
    std::size_t targets = targets_.size();
    hitLayers_.push_back({candidate.layer, candidate.layer->rootCanvas(), nodes, nodes, targets, targets});
  }
  Layer& layer = hitLayers_.back();
  const Transform* top = &layer.root->gameObject().transform();
  chain_.clear();
  for (const Transform* t = &candidate.widget->transform(); t != nullptr; t = t->parent()) {
    chain_.push_back(t);
    if (t == top) break;
  }
  const Transform* layerTransform = &candidate.layer->gameObject().transform();
  int node = -1;
  bool clips = false;
  // Goes from the root canvas down to the widget, so a parent gets its node before its children
  // and HitIn can resolve rects in one forward loop. clips turns true at the layer's object and
  // stays so: masks above an overriding canvas do not cut its widgets.
  for (auto t = chain_.rbegin(); t != chain_.rend(); ++t) {
    clips = clips || *t == layerTransform;
    node = NodeFor(**t, node, clips);
  }
  layer.endNode = nodes_.size();
  targets_.push_back({candidate.widget, node});
  layer.endTarget = targets_.size();
  candidate.widget->transform().WatchSiblingOrder();
}

int RaycastTargets::NodeFor(const Transform& transform, int parent, bool clips) {
  Layer& layer = hitLayers_.back();
  for (std::size_t i = layer.firstNode; i < nodes_.size(); ++i) {
    // Widgets share ancestors, so an object already recorded in this layer is reused. The index
    // counts from the layer's first node, not from the start of nodes_.
    if (nodes_[i].object == &transform.gameObject()) return static_cast<int>(i - layer.firstNode);
  }
  const GameObject& object = transform.gameObject();
  nodes_.push_back({&object, object.GetComponent<RectTransform>(), parent, clips, MayClip(object)});
  layer.mayClip = layer.mayClip || (clips && nodes_.back().mayClip);
  return static_cast<int>(nodes_.size() - 1 - layer.firstNode);
}

// The same rects and clips as the drawing walk: each rect resolved from its parent's, from
// the root canvas's area down, clipped from the layer's object down.
Widget* RaycastTargets::HitIn(const Layer& layer, Vector2 p) {
  const ToScreen toScreen{layer.root->scaleFactor(), layer.root->screenRect().min()};
  const Node* nodes = nodes_.data() + layer.firstNode;
  const std::size_t count = layer.endNode - layer.firstNode;
  rects_.resize(count);
  clips_.resize(layer.mayClip ? count : 0);
  for (std::size_t i = 0; i < count; ++i) {
    const Node& node = nodes[i];
    if (node.parent < 0) {
      rects_[i] = layer.root->canvasRect();
    } else {
      const UiRect& outer = rects_[static_cast<std::size_t>(node.parent)];
      rects_[i] = node.rect != nullptr ? node.rect->Resolve(outer) : outer;
    }
    if (!layer.mayClip) continue;
    // Takes over what the parent left for its children; a parent above the layer's object
    // contributes no clip.
    UiRect clip = node.parent >= 0 && nodes[node.parent].clips ? clips_[static_cast<std::size_t>(node.parent)]
                                                               : UiRect::Unbounded();
    if (node.clips && node.mayClip) clip = ClipBy(*node.object, toScreen(rects_[i]), toScreen, clip);
    clips_[i] = clip;
  }
  for (std::size_t i = layer.firstTarget; i < layer.endTarget; ++i) {
    const Target& target = targets_[i];
    const auto at = static_cast<std::size_t>(target.node);
    const int parent = nodes[at].parent;
    // Uses the parent's clip, since a mask limits the children of its object and not a widget on
    // the object itself.
    if (layer.mayClip && parent >= 0 && !clips_[static_cast<std::size_t>(parent)].Contains(p)) continue;
    if (target.widget->HitTest(p, toScreen(rects_[at]))) return target.widget;
  }
  return nullptr;
}

}  // namespace engine
