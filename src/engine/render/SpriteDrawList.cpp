/*
 * Flattens the scene into one list of rectangles in drawing order. Collect walks each root depth
 * first and appends draws for the enabled sprite renderers and particle systems it meets;
 * CollectSpriteDraws then numbers the entries in that order and sorts them. Reading a system's
 * particles also works out start values still waiting, so new ones need no separate step.
 */
#include "engine/render/SpriteDrawList.h"

#include <algorithm>

#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

void AddParticles(const ParticleSystem& system, std::vector<SpriteDraw>& out) {
  for (const Particle& p : system.particles()) {
    SpriteDraw draw;
    draw.sprite = system.sprite;
    draw.center = system.WorldPosition(p);
    draw.size = {p.size, p.size};
    draw.color = p.color;
    draw.sortingOrder = system.sortingOrder;
    // Particles faded or shrunk to nothing are left out, so they add nothing to the sort.
    if (draw.color.a > 0 && p.size > 0) out.push_back(draw);
  }
}

void AddRenderer(const SpriteRenderer& renderer, std::vector<SpriteDraw>& out) {
  if (!renderer.isVisible()) return;
  SpriteDraw draw;
  draw.sprite = renderer.sprite;
  draw.center = renderer.worldCenter();
  draw.size = renderer.worldSize();
  draw.rotation = renderer.transform().rotation();
  draw.color = renderer.color;
  draw.flipX = renderer.drawnFlipX();
  draw.flipY = renderer.drawnFlipY();
  draw.sortingOrder = renderer.sortingOrder;
  out.push_back(draw);
}

void Collect(const Transform& node, std::vector<SpriteDraw>& out) {
  const GameObject& object = node.gameObject();
  // Returning here also skips the children: nothing below an inactive object is drawn.
  if (!object.activeInHierarchy()) return;
  for (int i = 0; i < object.componentCount(); ++i) {
    Component* c = object.GetComponentAt(i);
    if (!c->isActiveAndEnabled()) continue;
    if (auto* renderer = dynamic_cast<const SpriteRenderer*>(c)) {
      AddRenderer(*renderer, out);
    } else if (auto* system = dynamic_cast<const ParticleSystem*>(c)) {
      AddParticles(*system, out);
    }
  }
  for (int i = 0; i < node.childCount(); ++i) Collect(*node.GetChild(i), out);
}

}  // namespace

void CollectSpriteDraws(const Scene& scene, std::vector<SpriteDraw>& out) {
  out.clear();
  for (const Transform* root : scene.roots()) Collect(*root, out);
  // The numbers must be set before the sort moves entries. Sorting orders 1, 0, 1 get indices 0,
  // 1, 2 and come out as indices 1, 0, 2.
  for (std::size_t i = 0; i < out.size(); ++i) out[i].sceneIndex = static_cast<int>(i);
  // std::sort with the scene index as tie-break: stable without stable_sort's scratch buffer.
  std::sort(out.begin(), out.end(), [](const SpriteDraw& a, const SpriteDraw& b) {
    return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder : a.sceneIndex < b.sceneIndex;
  });
}

}  // namespace engine
