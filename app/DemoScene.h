#pragma once
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/frame/Engine.h"
#include "engine/render/Sprite.h"
#include "engine/render/sdl/WorldLine.h"

// A small scene that shows the engine drawing, sounding and taking input: the alpaca bobbing in
// its boat, a few fish, a bilingual title and a button that plays a sound.
class DemoScene {
 public:
  explicit DemoScene(const std::filesystem::path& assetsFolder);
  DemoScene(const DemoScene&) = delete;
  DemoScene& operator=(const DemoScene&) = delete;

  engine::Engine& Engine() { return engine_; }
  // The fishing line from the rod's tip to the bait.
  void CollectLines(std::vector<engine::WorldLine>& out) const;

 private:
  const engine::Sprite* LoadSprite(const std::string& path,
                                   float pixelsPerUnit = engine::Sprite::DEFAULT_PIXELS_PER_UNIT);
  void BuildWorld();
  void BuildCanvas();

  std::filesystem::path assets_;
  std::vector<std::unique_ptr<engine::Sprite>> sprites_;  // before engine_: the scene points at them
  engine::AudioClip click_;
  engine::Engine engine_;
  engine::Transform* rodTip_ = nullptr;
  engine::Transform* bait_ = nullptr;
};
