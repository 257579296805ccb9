#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/SpriteDrawList.h"
#include "engine/render/sdl/SpriteTextureCache.h"
#include "engine/render/sdl/TextRenderer.h"
#include "engine/render/sdl/WorldLine.h"
#include "engine/ui/UiTraversal.h"

#include <cstdint>

struct SDL_FRect;
struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Camera;
class Image;
class Scene;
class Text;
class TextSystem;

// What the last frame drew (for tests and the benchmark).
struct DrawStats {
  int sprites = 0;  // world rectangles
  int images = 0;
  int texts = 0;
};

// Draws one frame of a scene with an SDL renderer whose output is width x height pixels (the
// engine's Screen must already have that size): the world sprites under the camera in drawing
// order, then every canvas widget in hierarchy order with its clip rect. Shared by the window
// and the off-screen renderer.
class SceneDrawer {
 public:
  SceneDrawer(SDL_Renderer* renderer, std::filesystem::path spritesFolder, std::shared_ptr<TextSystem> text);
  ~SceneDrawer();
  SceneDrawer(const SceneDrawer&) = delete;
  SceneDrawer& operator=(const SceneDrawer&) = delete;

  Color clearColor = Color::Black();
  // Lines drawn among the world sprites; empty: none.
  WorldLineSource lineSource;

  void Draw(Scene& scene, const Camera* camera, int width, int height);

  const DrawStats& stats() const { return stats_; }
  SpriteTextureCache& sprites() { return sprites_; }
  TextRenderer& texts() { return texts_; }

 private:
  void DrawWorld(const Camera& camera);
  bool BackdropCoversAll(const Camera& camera);
  void DrawLine(const WorldLine& line, Vector3 eye, float ppu);
  void DrawUi(Scene& scene);
  void DrawImage(const Image& image, const UiRect& rect, float scale);
  void DrawSliced(const Sprite& sprite, const UiRect& rect, float scale, const Color& color);
  void DrawTextItem(const Text& text, const UiRect& rect, float scale);
  void DrawDropdownArrow(const UiRect& rect, const Color& color);
  void SetClip(const UiRect& clip);
  void FillRect(const UiRect& rect, const Color& color);
  bool FillWithTiles(const SDL_FRect& rect, std::uint32_t argb);
  SDL_Texture* ShadeTile(std::uint32_t argb);
  const Sprite* LookFor(const Image& image);

  SDL_Renderer* renderer_;
  SDL_Texture* lineTexture_ = nullptr;  // a soft-edged stroke, stretched and turned for lines
  struct Shade {
    std::uint32_t argb = 0;
    SDL_Texture* tile = nullptr;
  };
  std::vector<Shade> shades_;  // translucent colours of large fills, oldest first
  bool softwareTarget_ = false;
  std::filesystem::path folder_;
  SpriteTextureCache sprites_;
  TextRenderer texts_;
  std::vector<SpriteDraw> worldDraws_;
  std::vector<WorldLine> lines_;
  std::vector<UiDrawItem> uiItems_;
  std::unordered_map<std::string, std::unique_ptr<Sprite>> stateSprites_;  // pressed / disabled looks
  DrawStats stats_;
  int width_ = 0;
  int height_ = 0;
  bool clipped_ = false;
  UiRect clip_;
};

}  // namespace engine
