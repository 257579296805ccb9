#pragma once
#include "engine/scene/Component.h"

namespace engine {

// Sizes its object to what the contents need: the preferred size of the object's layout
// group, or else of its Text. A scroll view's content uses it so that it grows with its
// rows. The rect keeps its pivot in place (pivot y 1 grows downwards).
class ContentSizeFitter final : public ComponentOf<ContentSizeFitter> {
 public:
  enum class FitMode { Unconstrained, PreferredSize };

  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  static constexpr Tag EXACT_TAG = TAG_CONTENT_SIZE_FITTER;
  ContentSizeFitter() {
    AddTag(TAG_LAYOUT);
    AddTag(EXACT_TAG);
  }

  void ApplyLayout();
};

}  // namespace engine
