#pragma once
#include <filesystem>

#include "game/ContentLoader.h"

namespace driftline {

class IapCollection;

// iap.json: {"packs": [{"id", "gem", "discount", "is_remove_ads"}, …]}, in the shop's order.
// As the other loaders: an unreadable file leaves the catalogue empty, a bad entry or a
// repeated id is left out and logged. The catalogue is indexed here, once.
ContentLoadReport LoadIapCollection(const std::filesystem::path& path, IapCollection& collection);
std::filesystem::path IapCataloguePath(const std::filesystem::path& assetRoot);

}  // namespace driftline
