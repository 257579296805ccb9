#include "engine/ui/Canvas.h"

#include <algorithm>
#include <utility>

#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

std::vector<Canvas*>& Enabled() {
  static std::vector<Canvas*> canvases;
  return canvases;
}

int Depth(const Transform* t) {
  int d = 0;
  for (; t->parent() != nullptr; t = t->parent()) ++d;
  return d;
}

// Depth-first order of two objects in the scene tree (an ancestor comes first).
bool HierarchyBefore(const Transform* a, const Transform* b) {
  int da = Depth(a);
  int db = Depth(b);
  while (da > db) {
    a = a->parent();
    --da;
  }
  while (db > da) {
    b = b->parent();
    --db;
  }
  if (a == b) return false;
  while (a->parent() != b->parent()) {
    a = a->parent();
    b = b->parent();
  }
  return a->GetSiblingIndex() < b->GetSiblingIndex();
}

bool DrawsBefore(const Canvas* a, const Canvas* b) {
  int oa = a->effectiveSortOrder();
  int ob = b->effectiveSortOrder();
  if (oa != ob) return oa < ob;
  const Transform* ta = &a->gameObject().transform();
  const Transform* tb = &b->gameObject().transform();
  if (tb->IsChildOf(*ta)) return true;
  if (ta->IsChildOf(*tb)) return false;
  return HierarchyBefore(ta, tb);
}

}  // namespace

Canvas* Canvas::rootCanvas() const {
  const Scene& owner = scene();
  if (rootScene_ != &owner || rootVersion_ != owner.structureVersion()) {
    root_ = RootCanvasOf(gameObject());
    rootScene_ = &owner;
    rootVersion_ = owner.structureVersion();
  }
  return root_;
}

bool Canvas::isRootCanvas() const { return rootCanvas() == this; }

int Canvas::effectiveSortOrder() const {
  if (isRootCanvas() || overrideSorting) return sortOrder;
  const Transform* parent = gameObject().transform().parent();
  for (const Transform* t = parent; t != nullptr; t = t->parent()) {
    Canvas* c = t->gameObject().GetComponent<Canvas>();
    if (c != nullptr && c->isLayer()) return c->sortOrder;
  }
  return sortOrder;
}

float Canvas::RootScaleFactor() const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  float sx = static_cast<float>(Screen::width()) / referenceResolution.x;
  float sy = static_cast<float>(Screen::height()) / referenceResolution.y;
  return std::min(sx, sy);
}

Vector2 Canvas::RootCanvasSize(float s) const {
  if (letterbox || s <= 0) return referenceResolution;
  return {static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

// Each of these finds the root once: labels that follow the world ask every frame.
float Canvas::scaleFactor() const {
  const Canvas* root = rootCanvas();
  return root != nullptr && root != this ? root->RootScaleFactor() : RootScaleFactor();
}

Vector2 Canvas::canvasSize() const {
  const Canvas* root = rootCanvas();
  if (root == nullptr) root = this;
  return root->RootCanvasSize(root->RootScaleFactor());
}

UiRect Canvas::screenRect() const {
  const Canvas* root = rootCanvas();
  if (root != nullptr && root != this) {
    // A nested canvas's area is its own rect on the root canvas.
    return CanvasToScreen(root, CanvasRectOf(gameObject()));
  }
  float s = RootScaleFactor();
  Vector2 size = RootCanvasSize(s) * s;
  float x = (static_cast<float>(Screen::width()) - size.x) / 2;
  float y = (static_cast<float>(Screen::height()) - size.y) / 2;
  return {x, y, size.x, size.y};
}

namespace {

// The last answer of Layers and what it depended on besides the tree's shape. The order of
// the layers depends on the sibling order of their objects and their ancestors only, which
// are watched: labels moving to the front of their holders keep it.
struct LayerCache {
  struct Entry {
    const Canvas* canvas;
    int sortOrder;
    bool overrideSorting;
  };
  const Scene* scene = nullptr;
  std::uint64_t orderVersion = 0;
  std::uint64_t enabledVersion = 0;
  std::vector<Entry> enabled;  // every enabled canvas of the scene, as it was
  std::vector<Canvas*> layers;
};

LayerCache& Cache() {
  static LayerCache cache;
  return cache;
}

std::uint64_t& EnabledVersion() {
  static std::uint64_t version = 0;
  return version;
}

bool CacheHolds(const LayerCache& cache, const Scene& scene) {
  if (cache.scene != &scene || cache.orderVersion != scene.watchedOrderVersion() ||
      cache.enabledVersion != EnabledVersion()) {
    return false;
  }
  for (const LayerCache::Entry& e : cache.enabled) {
    if (e.canvas->sortOrder != e.sortOrder || e.canvas->overrideSorting != e.overrideSorting) return false;
  }
  return true;
}

}  // namespace

void Canvas::Layers(const Scene& scene, std::vector<Canvas*>& out) {
  LayerCache& cache = Cache();
  if (!CacheHolds(cache, scene)) {
    cache.scene = &scene;
    cache.orderVersion = scene.watchedOrderVersion();
    cache.enabledVersion = EnabledVersion();
    cache.enabled.clear();
    cache.layers.clear();
    for (Canvas* c : Enabled()) {
      if (&c->scene() != &scene) continue;
      cache.enabled.push_back({c, c->sortOrder, c->overrideSorting});
      if (c->isLayer()) {
        cache.layers.push_back(c);
        c->gameObject().transform().WatchSiblingOrder();
      }
    }
    // Insertion sort: a handful of canvases, stable, and no buffer to allocate.
    std::vector<Canvas*>& layers = cache.layers;
    for (std::size_t i = 1; i < layers.size(); ++i) {
      for (std::size_t j = i; j > 0 && DrawsBefore(layers[j], layers[j - 1]); --j) std::swap(layers[j], layers[j - 1]);
    }
  }
  out.assign(cache.layers.begin(), cache.layers.end());
}

void Canvas::OnEnable() {
  Enabled().push_back(this);
  ++EnabledVersion();
}

void Canvas::OnDisable() {
  std::erase(Enabled(), this);
  ++EnabledVersion();
}

}  // namespace engine
