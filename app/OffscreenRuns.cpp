#include "OffscreenRuns.h"

#include <algorithm>
#include <iostream>

#include "engine/render/sdl/OffscreenRenderer.h"
#include "engine/render/sdl/SdlRuntime.h"
#include "engine/frame/Engine.h"

int WriteScreenshot(const SceneFactory& makeScene, const std::filesystem::path& file, int frames, int width, int height,
                    const std::vector<ScriptedTap>& taps) {
  int code = 0;
  {
    engine::OffscreenRenderer renderer(width, height);  // before the scene: it sets the screen size
    if (!renderer.ok()) {
      std::cerr << "driftline: " << renderer.error() << "\n";
      return 1;
    }
    std::unique_ptr<ShownScene> scene = makeScene();
    engine::Engine& engine = scene->Engine();
    engine.SetRenderer(&renderer);
    renderer.SetWorldLineSource(scene->WorldLines());
    for (int i = 0; i < std::max(frames, 1); ++i) {
      for (const ScriptedTap& tap : taps) {
        if (tap.frame == i) scene->Tap(tap.x, static_cast<float>(height) - tap.y);
      }
      scene->Frame(OFFSCREEN_FRAME_SECONDS);
    }
    if (!file.parent_path().empty()) {
      std::error_code ignored;
      std::filesystem::create_directories(file.parent_path(), ignored);
    }
    if (renderer.SavePng(file)) {
      std::cout << "driftline: wrote " << file.string() << " (" << width << " x " << height << ", "
                << renderer.framesRendered() << " frames)\n";
    } else {
      std::cerr << "driftline: " << renderer.error() << "\n";
      code = 1;
    }
    engine.SetRenderer(nullptr);
    scene.reset();
  }
  engine::QuitSdl();
  return code;
}

int RunHeadless(const SceneFactory& makeScene, int frames) {
  std::unique_ptr<ShownScene> scene = makeScene();
  for (int i = 0; i < frames; ++i) scene->Frame(OFFSCREEN_FRAME_SECONDS);
  std::cout << "driftline: ran " << frames << " frames headless (" << frames * OFFSCREEN_FRAME_SECONDS << " s)\n";
  return 0;
}
