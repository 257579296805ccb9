/*
 * Locates the content folder from the running program's own path, falling back to the engine's
 * packaged folder when no installed tree with a Localization directory is found.
 */
#include "AssetsFolder.h"
#include "engine/runtime/PackagedAssets.h"

#include <system_error>

std::filesystem::path FindAssetsFolder() {
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    std::filesystem::path installed = program.parent_path().parent_path() / "share" / "games" / "driftline";
    if (std::filesystem::is_directory(installed / "Localization", error)) return installed;
  }
  return engine::PackagedAssetsFolder();
}
