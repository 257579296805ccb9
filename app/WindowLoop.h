#pragma once
#include "OffscreenRuns.h"

// True when a window can be shown: $DISPLAY or $WAYLAND_DISPLAY is set, or SDL is told which
// video driver to use ($SDL_VIDEODRIVER).
bool HasDisplay();

// Opens the window with sound and real input and runs the scene until the window is closed.
// Returns the process exit code; 2 when no window could be opened (the caller may go headless).
int RunWindow(const SceneFactory& makeScene, const std::filesystem::path& assetsFolder);
