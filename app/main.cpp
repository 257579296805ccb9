// driftline: the game. Opens a window, or runs headless where there is no display.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>

#include "Autoplay.h"
#include "device/DataFolder.h"

int main(int argc, char** argv) {
  CLI::App app{"Driftline, an idle fishing game"};
  app.set_version_flag("--version", std::string("driftline ") + DRIFTLINE_VERSION);
  std::filesystem::path dataDir = device::DefaultDataFolder();
  app.add_option("--data-dir", dataDir, "Folder for the player's data")->capture_default_str();
  bool headless = false;
  app.add_flag("--headless", headless, "Run without a window");
  driftline::AutoplayOptions autoplay;
  autoplay.assetsFolder = DRIFTLINE_ASSETS_DIR;
  CLI::Option* autoplayOption =
      app.add_option("--autoplay", autoplay.seconds, "Play SECONDS of game time at full speed (with --headless)");
  app.add_option("--taps-per-second", autoplay.tapsPerSecond, "Taps of the autoplay")->capture_default_str();
  app.add_option("--seed", autoplay.seed, "Seed of the random generator")->capture_default_str();
  CLI11_PARSE(app, argc, argv);

  if (headless && autoplayOption->count() > 0) {
    // A fresh temporary player each run, so the summary can be compared between runs.
    driftline::PrintAutoplaySummary(std::cout, driftline::RunAutoplay(autoplay));
    return 0;
  }

  if (!device::EnsureDataFolder(dataDir)) {
    std::cerr << "driftline: cannot use data folder " << dataDir << "\n";
    return 1;
  }
  std::cout << "driftline " << DRIFTLINE_VERSION << ", data in " << dataDir.string() << "\n";
  return 0;
}
