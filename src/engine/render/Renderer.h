#pragma once

namespace engine {

class Camera;
class Scene;

// Draws a frame of the scene: the world under the camera (may be nullptr when the scene
// has none), then the user interface. The engine calls it once at the end of each frame.
class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void Render(Scene& scene, const Camera* camera) = 0;
};

}  // namespace engine
