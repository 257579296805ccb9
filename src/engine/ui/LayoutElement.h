#pragma once
#include "engine/scene/Component.h"

namespace engine {

// Per-child settings for the layout groups. Sizes below zero mean "not set": the group
// then uses the child's current size.
class LayoutElement final : public ComponentOf<LayoutElement> {
 public:
  static constexpr Tag EXACT_TAG = TAG_LAYOUT_ELEMENT;
  LayoutElement() { AddTag(EXACT_TAG); }

  bool ignoreLayout = false;  // the group neither places nor counts this child
  float preferredWidth = -1;
  float preferredHeight = -1;
};

}  // namespace engine
