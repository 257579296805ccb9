/*
 * Drives a shown scene in fixed time steps, either into an off-screen renderer whose last frame
 * becomes a PNG or with drawing switched off. Both loops check for a stop signal before each frame
 * and close the scene before they report, so an interrupted run still takes its closing path and
 * returns the signal's exit code.
 */
#include "OffscreenRuns.h"

#include <algorithm>
#include <iostream>

#include "StopSignals.h"

#include "engine/render/sdl/OffscreenRenderer.h"
#include "engine/render/sdl/SdlRuntime.h"
#include "engine/frame/Engine.h"

namespace {

int SavePicture(engine::OffscreenRenderer& renderer, const std::filesystem::path& file) {
  std::error_code error;
  // A bare file name has no folder part to make, and error then stays clear.
  if (!file.parent_path().empty()) std::filesystem::create_directories(file.parent_path(), error);
  if (error) {
    std::cerr << "driftline: cannot make the folder " << file.parent_path().string() << ": " << error.message() << "\n";
    return 1;
  }
  if (!renderer.SavePng(file)) {
    std::cerr << "driftline: " << renderer.error() << "\n";
    return 1;
  }
  std::cout << "driftline: wrote " << file.string() << " (" << renderer.width() << " x " << renderer.height() << ", "
            << renderer.framesRendered() << " frames)\n";
  return 0;
}

}  // namespace

int WriteScreenshot(const SceneFactory& makeScene, const ScreenshotRun& run) {
  int code = 0;
  {
    // Before the scene: it sets the screen size.
    engine::OffscreenRenderer renderer(run.width, run.height, run.spritesFolder);
    if (!renderer.ok()) {
      std::cerr << "driftline: " << renderer.error() << "\n";
      return 1;
    }
    std::unique_ptr<ShownScene> scene = makeScene();
    engine::Engine& engine = scene->Engine();
    engine.SetRenderer(&renderer);
    renderer.SetWorldLineSource(scene->WorldLines());
    // A frame count of 0 or less still renders one frame, unless a stop is already requested.
    for (int i = 0; i < std::max(run.frames, 1) && !StopRequested(); ++i) {
      for (const ScriptedTap& tap : run.taps) {
        // Scripted taps measure y from the top and the scene from the bottom: at height 896, y 100
        // becomes 796.
        if (tap.frame == i) scene->Tap(tap.x, static_cast<float>(run.height) - tap.y);
      }
      scene->Frame(OFFSCREEN_FRAME_SECONDS);
    }
    scene->Close();
    if (StopRequested()) {
      std::cerr << "driftline: stopped by " << StopSignalName() << "; no picture written\n";
      code = StopExitCode();
    } else {
      code = SavePicture(renderer, run.file);
    }
    // The engine lets go of the renderer before the scene is destroyed, and both steps come before
    // the renderer itself ends with this block.
    engine.SetRenderer(nullptr);
    scene.reset();
  }
  // Comes after the block, so that the renderer is gone before SDL shuts down.
  engine::QuitSdl();
  return code;
}

int RunHeadless(const SceneFactory& makeScene, int frames) {
  std::unique_ptr<ShownScene> scene = makeScene();
  scene->Engine().SetDrawing(false);  // no window, no picture
  int ran = 0;
  for (; ran < frames && !StopRequested(); ++ran) {
    scene->Frame(OFFSCREEN_FRAME_SECONDS);
    // Flushed by endl, so that whoever watches the output sees it after the first frame, not at
    // the end.
    if (ran == 0) std::cout << "driftline: running " << frames << " frames headless" << std::endl;
  }
  scene->Close();
  std::cout << "driftline: ran " << ran << " frames headless (" << ran * OFFSCREEN_FRAME_SECONDS << " s)\n";
  if (!StopRequested()) return 0;
  std::cout << "driftline: stopped by " << StopSignalName() << "; the record is saved\n";
  return StopExitCode();
}
