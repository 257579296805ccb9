#pragma once
#include "engine/ui/LayoutGroup.h"

namespace engine {

// Lines the children up from left to right, spacing apart; childAlignment places the row.
class HorizontalLayoutGroup : public ComponentOf<HorizontalLayoutGroup, LinearLayoutGroup> {
 public:
  HorizontalLayoutGroup() : ComponentOf<HorizontalLayoutGroup, LinearLayoutGroup>(0) {}
};

}  // namespace engine
