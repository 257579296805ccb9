/*
 * Counts Render calls and keeps the latest camera pointer, without owning it.
 */
#include "engine/render/NullRenderer.h"

namespace engine {

void NullRenderer::Render(Scene&, const Camera* camera) {
  ++framesRendered_;
  lastCamera_ = camera;
}

}  // namespace engine
