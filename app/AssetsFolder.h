#pragma once
#include <filesystem>

// The game's packaged content: share/games/driftline beside an installed program
// (bin/driftline), else the source tree's assets folder the program was built from.
std::filesystem::path FindAssetsFolder();
