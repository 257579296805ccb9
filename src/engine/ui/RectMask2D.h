#pragma once
#include "engine/scene/Component.h"

namespace engine {

// Clips the widgets below its object to the object's rect: outside it they are not drawn
// and take no touches. Scroll views clip to their viewport without one.
class RectMask2D final : public ComponentOf<RectMask2D> {
 public:
  static constexpr Tag EXACT_TAG = TAG_RECT_MASK;
  RectMask2D() { AddTag(EXACT_TAG); }
};

}  // namespace engine
