#pragma once

namespace engine {

// The assets folder of the source tree this build was made from. Kept out of headers and
// compile flags, so that only this file's object depends on where the tree lies.
const char* PackagedAssetsFolder();

}  // namespace engine
