#include "WindowLoop.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "StopSignals.h"

#include "engine/audio/AudioOutput.h"
#include "engine/audio/sdl/AudioDevice.h"
#include "engine/frame/Engine.h"
#include "engine/input/sdl/SdlInputSource.h"
#include "engine/render/sdl/SdlRuntime.h"
#include "engine/render/sdl/WindowRenderer.h"

namespace {

constexpr double LONGEST_FRAME_SECONDS = 0.25;  // after a stall the game does not leap ahead
constexpr int PAUSED_POLLS_PER_SECOND = 20;
// Once the record is saved, the stores closed and the window gone, only the sound and video
// devices are left to hand back; some sound servers drain for over a second. The process
// ends this long after the window at the latest.
constexpr auto DEVICE_RELEASE_DEADLINE = std::chrono::milliseconds(120);

void EndByTheDeadline(int code) {
  std::thread([code] {
    std::this_thread::sleep_for(DEVICE_RELEASE_DEADLINE);
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(code);
  }).detach();
}

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Runs until quit; the renderer, input and scene are made and torn down here.
int Loop(const SceneFactory& makeScene, const std::filesystem::path& assetsFolder) {
  std::string error;
  engine::WindowRenderer::Options options;
  options.spritesFolder = assetsFolder / "sprites";
  std::unique_ptr<engine::WindowRenderer> window = engine::WindowRenderer::Open(options, &error);
  if (!window) {
    std::cerr << "driftline: " << error << "\n";
    return 2;
  }
  engine::SdlInputSource input;
  std::unique_ptr<ShownScene> scene = makeScene();
  engine::Engine& engine = scene->Engine();
  engine.SetRenderer(window.get());
  window->SetWorldLineSource(scene->WorldLines());
  engine.SetInputSource(&input);

  engine::FrameClock clock;
  engine::FrameClock wall;
  double shownSeconds = 0;
  long frames = 0;
  while (!input.quitRequested() && !StopRequested()) {
    bool paused = false;
    if (input.TakePauseChange(paused)) engine.SetPaused(paused);
    if (engine.paused()) {
      engine::InputState ignored;
      input.Poll(ignored);  // the frame does not poll while paused; the window must still answer
      clock.WaitForFrame(PAUSED_POLLS_PER_SECOND);
      clock.Reset();
      continue;
    }
    input.SetViewport(window->viewport());
    engine.Frame(clock.Tick(LONGEST_FRAME_SECONDS));
    // After the first frame: the game has started, as a script reading this can rely on.
    if (frames == 0) {
      std::cout << "driftline: window open (" << window->rendererName() << (window->vsync() ? ", vsync" : "")
                << "); close it to quit" << std::endl;
    }
    // Also with vsync: some drivers claim it without waiting, and a faster display need not
    // run the game faster than its target.
    clock.WaitForFrame(engine.targetFrameRate());
    shownSeconds += wall.Tick(LONGEST_FRAME_SECONDS);
    ++frames;
  }
  // Closing is the last pause the game sees; the window still stands while it is saved.
  scene->Close();
  if (StopRequested()) std::cout << "driftline: stopped by " << StopSignalName() << "; the record is saved\n";
  if (shownSeconds > 0) {
    std::cout << "driftline: " << frames << " frames in " << shownSeconds << " s ("
              << static_cast<int>(frames / shownSeconds + 0.5) << " per second)\n";
  }
  engine.SetRenderer(nullptr);
  engine.SetInputSource(nullptr);
  scene.reset();
  return StopExitCode();
}

}  // namespace

bool HasDisplay() { return Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("SDL_VIDEODRIVER"); }

int RunWindow(const SceneFactory& makeScene, const std::filesystem::path& assetsFolder) {
  std::unique_ptr<engine::AudioOutput> audio = engine::OpenAudioOutput(assetsFolder / "sounds");
  engine::AudioOutput::SetCurrent(audio.get());
  int code = Loop(makeScene, assetsFolder);
  if (code != 2) EndByTheDeadline(code);  // 2: no window opened, and the game goes on headless
  engine::AudioOutput::SetCurrent(nullptr);  // the scene is gone; nothing reports to it any more
  audio.reset();
  engine::QuitSdl();
  return code;
}
