// driftline: the game. Opens a window, or runs headless where there is no display.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <cstdio>
#include <iostream>
#include <memory>
#include <random>

#include "Autoplay.h"
#include "OffscreenRuns.h"
#include "ShownScene.h"
#include "WindowLoop.h"
#include "core/RecordTransfer.h"
#include "device/AtomicFile.h"
#include "device/DataFolder.h"
#include "engine/runtime/Log.h"

int main(int argc, char** argv) {
  // A write past ulimit -f, the log's included, is a failed write and not the end of the game.
  device::IgnoreFileSizeLimitSignal();
  CLI::App app{"Driftline, an idle fishing game"};
  app.set_version_flag("--version", std::string("driftline ") + DRIFTLINE_VERSION);
  std::filesystem::path dataDir = device::DefaultDataFolder();
  CLI::Option* dataDirOption = app.add_option("--data-dir", dataDir, "Folder for the player's data")->capture_default_str();
  bool headless = false;
  app.add_flag("--headless", headless, "Run without a window");
  driftline::AutoplayOptions autoplay;
  autoplay.assetsFolder = DRIFTLINE_ASSETS_DIR;
  CLI::Option* autoplayOption =
      app.add_option("--autoplay", autoplay.seconds, "Play SECONDS of game time at full speed (with --headless)");
  app.add_option("--taps-per-second", autoplay.tapsPerSecond, "Taps of the autoplay")->capture_default_str();
  CLI::Option* seedOption = app.add_option("--seed", autoplay.seed, "Seed of the random generator")->capture_default_str();
  std::filesystem::path screenshot;
  app.add_option("--screenshot", screenshot, "Render off-screen and write the last frame to this PNG file");
  int frames = 0;
  app.add_option("--frames", frames, "Frames to run (1/60 s each) for --screenshot (120) or --headless (600)")
      ->check(CLI::PositiveNumber);
  std::vector<int> size{414, 896};
  app.add_option("--size", size, "Width and height of the screenshot in pixels")->expected(2)->capture_default_str();
  std::vector<std::string> tapTexts;
  app.add_option("--tap", tapTexts, "FRAME,X,Y: tap at pixel (X, Y) from the top-left before that frame of --screenshot")
      ->type_name("FRAME,X,Y");
  bool demo = false;
  app.add_flag("--demo", demo, "Show the engine demo scene instead of the game");
  std::filesystem::path exportFile;
  std::filesystem::path importFile;
  CLI::Option* exportOption =
      app.add_option("--export-record", exportFile, "Write the player's record to FILE, then exit")->type_name("FILE");
  CLI::Option* importOption =
      app.add_option("--import-record", importFile,
                     "Make the record in FILE the player's (the current one is backed up first), then exit")
          ->type_name("FILE");
  exportOption->excludes(importOption);
  CLI11_PARSE(app, argc, argv);

  if (exportOption->count() > 0 || importOption->count() > 0) {
    for (const CLI::Option* other : app.get_options()) {
      if (other->count() > 0 && other != exportOption && other != importOption && other != dataDirOption) {
        std::cerr << "driftline: " << other->get_name() << " cannot go with --export-record or --import-record\n";
        return 2;
      }
    }
    const driftline::TransferResult result = exportOption->count() > 0
                                                 ? driftline::RecordTransfer::Export(dataDir, exportFile)
                                                 : driftline::RecordTransfer::Import(dataDir, importFile);
    (result.ok ? std::cout : std::cerr) << "driftline: " << result.message << "\n";
    return result.ok ? 0 : 1;
  }

  if (headless && autoplayOption->count() > 0) {
    // A fresh temporary player each run, so the summary can be compared between runs.
    driftline::PrintAutoplaySummary(std::cout, driftline::RunAutoplay(autoplay));
    return 0;
  }

  // Screenshots and headless runs play a fresh temporary player unless a data folder is given.
  bool offscreen = !screenshot.empty() || headless || !HasDisplay();
  SceneChoice choice{demo, offscreen && dataDirOption->count() == 0 ? std::filesystem::path() : dataDir,
                     DRIFTLINE_ASSETS_DIR, seedOption->count() > 0 ? autoplay.seed : std::random_device()()};
  choice.frameClock = !screenshot.empty();
  if (!choice.dataFolder.empty() && !device::EnsureDataFolder(choice.dataFolder)) {
    std::cerr << "driftline: cannot use data folder " << dataDir << "\n";
    return 1;
  }
  // The player's own runs keep a log beside their data, for reports of what went wrong.
  if (!choice.dataFolder.empty()) {
    engine::Log::AddSink(std::make_shared<engine::FileLogSink>(choice.dataFolder / "driftline.log"));
  }
  SceneFactory makeScene = [&choice] { return MakeShownScene(choice); };

  std::vector<ScriptedTap> taps;
  for (const std::string& text : tapTexts) {
    ScriptedTap tap;
    if (std::sscanf(text.c_str(), "%d,%f,%f", &tap.frame, &tap.x, &tap.y) != 3) {
      std::cerr << "driftline: --tap wants FRAME,X,Y, not " << text << "\n";
      return 1;
    }
    taps.push_back(tap);
  }
  if (!screenshot.empty()) {
    return WriteScreenshot(makeScene, screenshot, frames > 0 ? frames : 120, size[0], size[1], taps);
  }
  if (!headless && !HasDisplay()) {
    std::cout << "driftline: no display ($DISPLAY and $WAYLAND_DISPLAY are unset), running headless\n";
    headless = true;
  }
  if (!headless) {
    std::cout << "driftline " << DRIFTLINE_VERSION << ", data in " << dataDir.string() << "\n";
    int code = RunWindow(makeScene, std::filesystem::path(DRIFTLINE_ASSETS_DIR) / "sounds");
    if (code != 2) return code;
    std::cout << "driftline: no window could be opened, running headless\n";
  }
  return RunHeadless(makeScene, frames > 0 ? frames : 600);
}
