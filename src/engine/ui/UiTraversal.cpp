#include "engine/ui/UiTraversal.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"

namespace engine {

namespace {

std::vector<Canvas*>& LayerBuffer() {
  static std::vector<Canvas*> layers;
  return layers;
}

// Walks one layer top-down, resolving each rect from its parent's (so every rect costs one
// step, not a walk to the root) and converting to screen pixels with the layer's scale.
struct Walker {
  std::vector<UiDrawItem>& out;
  const Canvas* layer;
  float scale;
  Vector2 origin;

  UiRect ToScreen(const UiRect& r) const {
    return {origin.x + r.x * scale, origin.y + r.y * scale, r.width * scale, r.height * scale};
  }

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
        if (widget->isActiveAndEnabled()) out.push_back({widget, layer, screen, clip});
      }
    }
    if (masks) clip = UiRect::Intersect(clip, screen);
    if (scroll != nullptr) clip = UiRect::Intersect(clip, ToScreen(scroll->viewportCanvasRect()));
    Transform& t = object.transform();
    for (int i = 0; i < t.childCount(); ++i) {
      GameObject& child = t.GetChild(i)->gameObject();
      if (!child.activeInHierarchy()) continue;
      const RectTransform* rt = nullptr;
      bool ownLayer = false;
      for (int k = 0; k < child.componentCount(); ++k) {
        Component* c = child.GetComponentAt(k);
        if (c->HasTag(Component::TAG_RECT_TRANSFORM)) {
          if (rt == nullptr) rt = static_cast<RectTransform*>(c);
        } else if (c->HasTag(Component::TAG_CANVAS)) {
          auto* nested = static_cast<Canvas*>(c);
          ownLayer = ownLayer || (nested->isActiveAndEnabled() && nested->overrideSorting);
        }
      }
      if (ownLayer) continue;  // drawn as a layer of its own
      Visit(child, rt != nullptr ? rt->Resolve(rect) : rect, clip);
    }
  }
};

}  // namespace

namespace {

// The layer a widget on this object draws in: the nearest live canvas with overrideSorting
// at or above it, else the outermost canvas, as the walk above splits the tree.
const Canvas* LayerOf(const GameObject& object) {
  const Canvas* outermost = nullptr;
  for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    const GameObject& o = t->gameObject();
    for (int i = 0; i < o.componentCount(); ++i) {
      Component* c = o.GetComponentAt(i);
      if (!c->HasTag(Component::TAG_CANVAS)) continue;
      auto* canvas = static_cast<const Canvas*>(c);
      if (canvas->overrideSorting && canvas->isActiveAndEnabled()) return canvas;
      outermost = canvas;
    }
  }
  return outermost;
}

struct Candidate {
  Widget* widget = nullptr;
  std::size_t layer = 0;  // its place in the layer order
};

// Whether a draws over b, both in one layer: later in a depth-first walk in sibling order
// (a child after its parent), and on one object the later component.
bool DrawsOver(const Widget& a, const Widget& b) {
  const Transform* ta = &a.gameObject().transform();
  const Transform* tb = &b.gameObject().transform();
  if (ta == tb) {
    const GameObject& o = a.gameObject();
    for (int i = 0; i < o.componentCount(); ++i) {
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
  for (; da > db; --da) ta = ta->parent();
  for (; db > da; --db) tb = tb->parent();
  while (ta->parent() != tb->parent()) {
    ta = ta->parent();
    tb = tb->parent();
  }
  return ta->GetSiblingIndex() > tb->GetSiblingIndex();
}

// Whether the point hits the widget where the walk would draw it: its rect resolved from
// the layer down, clipped by the masks and scroll views above it inside the layer.
bool Hits(Widget& widget, const Canvas& layer, Vector2 p) {
  static std::vector<GameObject*> chain;  // the widget's object up to the layer's
  chain.clear();
  for (Transform* t = &widget.gameObject().transform(); t != nullptr; t = t->parent()) {
    chain.push_back(&t->gameObject());
    if (&t->gameObject() == &layer.gameObject()) break;
  }
  const Canvas* root = layer.rootCanvas();
  const float scale = root->scaleFactor();
  const Vector2 origin = root->screenRect().min();
  auto toScreen = [scale, origin](const UiRect& r) {
    return UiRect{origin.x + r.x * scale, origin.y + r.y * scale, r.width * scale, r.height * scale};
  };
  UiRect rect = CanvasRectOf(layer.gameObject());
  UiRect clip = UiRect::Unbounded();
  for (std::size_t k = chain.size() - 1; k > 0; --k) {
    GameObject& object = *chain[k];
    UiRect screen = toScreen(rect);
    ScrollView* scroll = nullptr;
    bool masks = false;
    for (int i = 0; i < object.componentCount(); ++i) {
      Component* c = object.GetComponentAt(i);
      if (c->HasTag(Component::TAG_SCROLL_VIEW)) {
        if (c->isActiveAndEnabled()) scroll = static_cast<ScrollView*>(c);
      } else if (c->HasTag(Component::TAG_RECT_MASK)) {
        masks = masks || c->isActiveAndEnabled();
      }
    }
    if (masks) clip = UiRect::Intersect(clip, screen);
    if (scroll != nullptr) clip = UiRect::Intersect(clip, toScreen(scroll->viewportCanvasRect()));
    const RectTransform* rt = chain[k - 1]->GetComponent<RectTransform>();
    if (rt != nullptr) rect = rt->Resolve(rect);
  }
  UiRect screen = toScreen(rect);
  return clip.Contains(p) && widget.HitTest(p, screen);
}

}  // namespace

Widget* RaycastUi(Scene& scene, Vector2 p) {
  std::vector<Canvas*>& layers = LayerBuffer();
  Canvas::Layers(scene, layers);
  Candidate best;
  for (Component* c : scene.liveWidgets()) {
    auto* widget = static_cast<Widget*>(c);
    if (!widget->raycastTarget) continue;
    const Canvas* layer = LayerOf(widget->gameObject());
    auto at = std::find(layers.begin(), layers.end(), layer);
    if (at == layers.end()) continue;  // not drawn
    auto index = static_cast<std::size_t>(at - layers.begin());
    if (best.widget != nullptr && (index < best.layer || (index == best.layer && !DrawsOver(*widget, *best.widget)))) {
      continue;  // under the best so far
    }
    if (Hits(*widget, *layer, p)) best = {widget, index};
  }
  return best.widget;
}

void RebuildCanvasLayouts(Scene& scene) {
  const std::vector<Component*>& live = scene.liveLayoutComponents();
  if (live.empty()) return;
  std::vector<Canvas*>& layers = LayerBuffer();
  Canvas::Layers(scene, layers);
  for (Canvas* c : layers) {
    if (!c->isRootCanvas()) continue;
    // Only a canvas with something to lay out: most have no fitter, group or scroll view on.
    const Transform& root = c->gameObject().transform();
    if (std::any_of(live.begin(), live.end(), [&root](const Component* l) { return l->transform().IsChildOf(root); })) {
      RebuildLayout(c->gameObject());
    }
  }
}

void CollectUiDrawItems(Scene& scene, std::vector<UiDrawItem>& out, bool withLayout) {
  out.clear();
  if (withLayout) RebuildCanvasLayouts(scene);
  std::vector<Canvas*>& layers = LayerBuffer();
  Canvas::Layers(scene, layers);
  for (Canvas* layer : layers) {
    const Canvas* root = layer->rootCanvas();
    Walker walker{out, layer, root->scaleFactor(), root->screenRect().min()};
    walker.Visit(layer->gameObject(), CanvasRectOf(layer->gameObject()), UiRect::Unbounded());
  }
}

}  // namespace engine
