#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "ShownScene.h"

using SceneFactory = std::function<std::unique_ptr<ShownScene>()>;

// Steps of 1/60 s: the picture and the run do not depend on how fast the machine is.
inline constexpr double OFFSCREEN_FRAME_SECONDS = 1.0 / 60;

// A tap of a screenshot run: before frame `frame`, at (x, y) pixels of the picture from its
// top-left corner, as a person points at it.
struct ScriptedTap {
  int frame = 0;
  float x = 0;
  float y = 0;
};

// Renders `frames` frames of the scene off-screen at width x height, tapping as scripted, and
// writes the last one as a PNG. Returns the process exit code.
int WriteScreenshot(const SceneFactory& makeScene, const std::filesystem::path& file, int frames, int width, int height,
                    const std::vector<ScriptedTap>& taps = {});

// Runs `frames` frames without a window or sound. Returns the process exit code.
int RunHeadless(const SceneFactory& makeScene, int frames);
