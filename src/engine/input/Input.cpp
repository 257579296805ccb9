/*
 * Supplies shared, immutable empty results, so reads without an engine or with a bad touch index
 * still return valid references.
 */
#include "engine/input/Input.h"

namespace engine {

const InputState& Input::None() {
  static const InputState none;
  return none;
}

const Touch& Input::GetTouch(int index) {
  static const Touch none;
  const std::vector<Touch>& all = Current().touches;
  if (index < 0 || index >= static_cast<int>(all.size())) return none;
  return all[static_cast<std::size_t>(index)];
}

}  // namespace engine
