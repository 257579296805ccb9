#pragma once
#include "engine/scene/Component.h"

namespace driftline {

class BigDouble;

// What the alpaca needs of the floating damage number it takes from the pool; the
// scenery's DamageText is the one the game shows.
class DamageNumber : public engine::Component {
 public:
  virtual void SetDamageText(const BigDouble& value) = 0;

 protected:
  DamageNumber() = default;
  DamageNumber(const DamageNumber&) = default;
};

}  // namespace driftline
