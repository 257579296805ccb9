#pragma once

namespace engine {

// A component that wants taps on its object's collider derives from this too:
//   class BirdController : public ComponentOf<BirdController>, public IPointerClickHandler2D
// Physics2D::DeliverTap calls OnTapped on the enabled handlers of the tapped object (or, when
// it has none, of the nearest ancestor that has some).
class IPointerClickHandler2D {
 public:
  virtual ~IPointerClickHandler2D() = default;
  virtual void OnTapped() = 0;
};

}  // namespace engine
