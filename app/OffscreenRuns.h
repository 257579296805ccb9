#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "ScriptedTap.h"
#include "ShownScene.h"

using SceneFactory = std::function<std::unique_ptr<ShownScene>()>;

// Steps of 1/60 s: the picture and the run do not depend on how fast the machine is.
inline constexpr double OFFSCREEN_FRAME_SECONDS = 1.0 / 60;

// Renders `frames` frames of the scene off-screen at width x height, tapping as scripted, and
// writes the last one as a PNG. Returns the process exit code.
// Stops early, without a picture, when a stop signal arrives (StopSignals.h).
struct ScreenshotRun {
  std::filesystem::path file;
  std::filesystem::path spritesFolder;
  int frames = 120;
  int width = 414;
  int height = 896;
  std::vector<ScriptedTap> taps;
};
int WriteScreenshot(const SceneFactory& makeScene, const ScreenshotRun& run);

// Runs `frames` frames without a window or sound, or until a stop signal. Returns the
// process exit code.
int RunHeadless(const SceneFactory& makeScene, int frames);
