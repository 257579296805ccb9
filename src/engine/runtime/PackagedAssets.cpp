/*
 * Hands out an assets folder path fixed at compile time.
 */
#include "engine/runtime/PackagedAssets.h"

namespace engine {

const char* PackagedAssetsFolder() { return DRIFTLINE_ASSETS_DIR; }

}  // namespace engine
