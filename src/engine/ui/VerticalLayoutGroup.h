#pragma once
#include "engine/ui/LayoutGroup.h"

namespace engine {

// Stacks the children from the top down, spacing apart; childAlignment places the stack.
class VerticalLayoutGroup : public ComponentOf<VerticalLayoutGroup, LinearLayoutGroup> {
 public:
  VerticalLayoutGroup() : ComponentOf<VerticalLayoutGroup, LinearLayoutGroup>(1) {}
};

}  // namespace engine
