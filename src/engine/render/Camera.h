#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Vector.h"

namespace engine {

// Orthographic camera looking down -z at its object's position (rotation is ignored).
// The view is 2 * orthographicSize world units tall and aspect() times that wide.
// Screen points are pixels with the origin at the bottom-left corner, y up, matching
// touch positions; a screen point's z is the distance in front of the camera.
class Camera : public ComponentOf<Camera> {
 public:
  float orthographicSize = 5;

  // The first enabled camera on an active object, in the order they were enabled;
  // nullptr when there is none.
  // Inline and kept by OnEnable/OnDisable: coins, taps and labels ask in every frame.
  static Camera* main() { return main_; }

  float aspect() const;  // Screen::width / Screen::height
  Vector2 viewSize() const { return {2 * orthographicSize * aspect(), 2 * orthographicSize}; }

  Vector3 ScreenToWorldPoint(Vector3 screenPoint) const;
  Vector3 WorldToScreenPoint(Vector3 worldPoint) const;
  // Viewport: (0,0) bottom-left to (1,1) top-right.
  Vector3 ViewportToWorldPoint(Vector3 viewportPoint) const;
  Vector3 WorldToViewportPoint(Vector3 worldPoint) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  static inline Camera* main_ = nullptr;
};

}  // namespace engine
