// driftline: the game. Opens a window, or runs headless where there is no display.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>

#include "device/DataFolder.h"

int main(int argc, char** argv) {
  CLI::App app{"Driftline, an idle fishing game"};
  app.set_version_flag("--version", std::string("driftline ") + DRIFTLINE_VERSION);
  std::filesystem::path dataDir = device::DefaultDataFolder();
  app.add_option("--data-dir", dataDir, "Folder for the player's data")->capture_default_str();
  CLI11_PARSE(app, argc, argv);

  if (!device::EnsureDataFolder(dataDir)) {
    std::cerr << "driftline: cannot use data folder " << dataDir << "\n";
    return 1;
  }
  std::cout << "driftline " << DRIFTLINE_VERSION << ", data in " << dataDir.string() << "\n";
  return 0;
}
