#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/scene/Vector.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

// Sprite pixels for one SDL renderer. SVG art is rasterised at the size it is drawn: a size
// that holds for STABLE_FRAMES frames gets a texture of exactly that size (sharp, and copied
// without scaling, which is what keeps the software renderer fast); a size that keeps
// changing (a growing particle, a bobbing scale) is served from size buckets, so it makes only
// a handful of textures. PNG files are loaded once as they are. Textures not drawn for a while
// are let go.
class SpriteTextureCache {
 public:
  static constexpr int MIN_BUCKET = 16;
  static constexpr int MAX_BUCKET = 4096;
  static constexpr int EVICT_AFTER_FRAMES = 600;
  static constexpr int STABLE_FRAMES = 3;
  static constexpr std::size_t MAX_EXACT_PER_FILE = 8;

  struct Entry {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    int bucket = 0;  // 0 for images loaded at their own size; -1 for an exact size
    int lastUsed = 0;
    bool opaque = false;  // no pixel lets anything through: may be copied without blending
    int askedWidth = 0;  // exact-size textures: the size asked for (the art keeps its aspect)
    int askedHeight = 0;
  };

  SpriteTextureCache(SDL_Renderer* renderer, std::filesystem::path spritesFolder);
  ~SpriteTextureCache();
  SpriteTextureCache(const SpriteTextureCache&) = delete;
  SpriteTextureCache& operator=(const SpriteTextureCache&) = delete;

  // A texture at least drawnPixels large (within the bucket limits) for the sprite, nullptr when
  // its file cannot be read (warned once per file).
  const Entry* Get(const Sprite& sprite, Vector2 drawnPixels);
  // Counts a frame and lets go of textures not drawn for EVICT_AFTER_FRAMES frames.
  void EndFrame();

  // The long side an SVG is rasterised at for a wanted long side: steps of 2^(1/8) from
  // MIN_BUCKET, at most MAX_BUCKET.
  static int SizeBucket(float longSide);

  int textureCount() const;
  int loadCount() const { return loads_; }  // files read or rasterised so far

 private:
  struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  struct Candidate {
    int width = 0;
    int height = 0;
    int streak = 0;  // consecutive frames it was asked for
    int lastFrame = 0;
  };
  struct FileEntry {
    bool failed = false;
    bool vector = false;
    std::vector<Entry> sizes;
    std::vector<Candidate> candidates;
  };

  Entry* Load(const Sprite& sprite, FileEntry& file, int bucket, Vector2 targetPixels);
  Entry* Exact(const Sprite& sprite, FileEntry& file, Vector2 drawnPixels);
  bool Stable(FileEntry& file, int width, int height);
  std::filesystem::path Resolve(const std::string& path) const;

  SDL_Renderer* renderer_;
  std::filesystem::path folder_;
  std::unordered_map<std::string, FileEntry, StringHash, std::equal_to<>> files_;
  int frame_ = 0;
  int loads_ = 0;
};

}  // namespace engine
