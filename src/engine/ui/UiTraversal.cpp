#include "engine/ui/UiTraversal.h"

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

struct Walker {
  std::vector<UiDrawItem>& out;
  const Canvas* layer;
  const Canvas* root;

  void Visit(GameObject& object, const UiRect& rect, UiRect clip) {
    for (int i = 0; i < object.componentCount(); ++i) {
      auto* widget = dynamic_cast<Widget*>(object.GetComponentAt(i));
      if (widget == nullptr || !widget->isActiveAndEnabled()) continue;
      out.push_back({widget, layer, CanvasToScreen(root, rect), clip});
    }
    if (auto* mask = object.GetComponent<RectMask2D>(); mask != nullptr && mask->isActiveAndEnabled()) {
      clip = UiRect::Intersect(clip, CanvasToScreen(root, rect));
    }
    if (auto* scroll = object.GetComponent<ScrollView>(); scroll != nullptr && scroll->isActiveAndEnabled()) {
      clip = UiRect::Intersect(clip, scroll->viewportScreenRect());
    }
    Transform& t = object.transform();
    for (int i = 0; i < t.childCount(); ++i) {
      GameObject& child = t.GetChild(i)->gameObject();
      if (!child.activeInHierarchy()) continue;
      if (auto* nested = child.GetComponent<Canvas>(); nested != nullptr && nested->isActiveAndEnabled() && nested->isLayer()) {
        continue;  // drawn as its own layer
      }
      const RectTransform* rt = child.GetComponent<RectTransform>();
      Visit(child, rt != nullptr ? rt->Resolve(rect) : rect, clip);
    }
  }
};

}  // namespace

void RebuildCanvasLayouts(Scene& scene) {
  std::vector<Canvas*>& layers = LayerBuffer();
  Canvas::Layers(scene, layers);
  for (Canvas* c : layers) {
    if (c->isRootCanvas()) RebuildLayout(c->gameObject());
  }
}

void CollectUiDrawItems(Scene& scene, std::vector<UiDrawItem>& out, bool withLayout) {
  out.clear();
  if (withLayout) RebuildCanvasLayouts(scene);
  std::vector<Canvas*>& layers = LayerBuffer();
  Canvas::Layers(scene, layers);
  for (Canvas* layer : layers) {
    Walker walker{out, layer, layer->rootCanvas()};
    walker.Visit(layer->gameObject(), CanvasRectOf(layer->gameObject()), UiRect::Unbounded());
  }
}

}  // namespace engine
