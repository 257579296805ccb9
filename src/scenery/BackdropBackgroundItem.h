#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "primitives/StringVariable.h"

namespace driftline {

// Marks one background picture with its identifier.
class BackdropBackgroundItem : public engine::ComponentOf<BackdropBackgroundItem> {
 public:
  const StringVariable* id = nullptr;  // not owned

  // The identifier's text; empty when none is set.
  const std::string& ID() const;
};

}  // namespace driftline
