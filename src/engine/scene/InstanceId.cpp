#include "engine/scene/InstanceId.h"

namespace engine {

std::int32_t NextInstanceId() {
  // Main thread only, like the rest of the scene.
  static std::int32_t next = 0;
  return ++next;
}

}  // namespace engine
