#pragma once
#include "engine/render/Renderer.h"

namespace engine {

// Draws nothing: headless runs and tests. Remembers what it was asked to draw.
class NullRenderer : public Renderer {
 public:
  void Render(Scene& scene, const Camera* camera) override;

  int framesRendered() const { return framesRendered_; }
  const Camera* lastCamera() const { return lastCamera_; }

 private:
  int framesRendered_ = 0;
  const Camera* lastCamera_ = nullptr;
};

}  // namespace engine
