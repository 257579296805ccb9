/*
 * Serves textures for sprite paths out of one record per file. A lookup for SVG art first tries a
 * texture of the exact drawn size, then falls back to a size bucket, while other images have a
 * single entry under bucket 0; a miss on either route ends in a load that appends to the record.
 * The frame counter advanced by EndFrame drives both the streaks that make a size stable and the
 * ageing of textures, so it has to be called once per frame.
 */
#include "engine/render/sdl/SpriteTextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "engine/runtime/Log.h"

namespace engine {

namespace {

constexpr int SWEEP_EVERY_FRAMES = 120;
constexpr float BUCKET_STEPS_PER_DOUBLING = 8;

constexpr std::size_t MAX_CANDIDATES = 8;

bool IsOpaque(SDL_Surface* surface) {
  if (surface->format->Amask == 0) return true;
  // A surface that cannot be locked counts as translucent, so it is still blended.
  if (SDL_LockSurface(surface) != 0) return false;
  bool opaque = true;
  for (int y = 0; y < surface->h && opaque; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      if ((row[x] & surface->format->Amask) != surface->format->Amask) {
        opaque = false;
        break;
      }
    }
  }
  SDL_UnlockSurface(surface);
  return opaque;
}

bool IsSvg(const std::string& path) {
  return path.size() >= 4 && SDL_strcasecmp(path.c_str() + path.size() - 4, ".svg") == 0;
}

}  // namespace

SpriteTextureCache::SpriteTextureCache(SDL_Renderer* renderer, std::filesystem::path spritesFolder)
    : renderer_(renderer), folder_(std::move(spritesFolder)) {}

SpriteTextureCache::~SpriteTextureCache() {
  // The renderer must outlive this cache, since SDL destroys a renderer's textures together with
  // it.
  for (auto& [path, file] : files_) {
    for (Entry& e : file.sizes) SDL_DestroyTexture(e.texture);
  }
}

int SpriteTextureCache::SizeBucket(float longSide) {
  // Written as a negation so that NaN also lands in the smallest bucket.
  if (!(longSide > MIN_BUCKET)) return MIN_BUCKET;
  if (longSide >= MAX_BUCKET) return MAX_BUCKET;
  // The small subtraction keeps a size lying exactly on a step from being rounded up to the next.
  // A long side of 100 is 21.15 steps above 16, goes up to 22 and gives 108.
  float steps = std::ceil(std::log2(longSide / MIN_BUCKET) * BUCKET_STEPS_PER_DOUBLING - 1e-4f);
  auto bucket = static_cast<int>(std::ceil(MIN_BUCKET * std::exp2(steps / BUCKET_STEPS_PER_DOUBLING)));
  return std::clamp(bucket, MIN_BUCKET, MAX_BUCKET);
}

int SpriteTextureCache::textureCount() const {
  int n = 0;
  for (const auto& [path, file] : files_) n += static_cast<int>(file.sizes.size());
  return n;
}

std::filesystem::path SpriteTextureCache::Resolve(const std::string& path) const {
  std::filesystem::path p(path);
  return p.is_absolute() ? p : folder_ / p;
}

// The returned pointer looks into the file's vector of sizes, so use it before the next Get for
// that file or EndFrame, either of which may move or erase entries.
const SpriteTextureCache::Entry* SpriteTextureCache::Get(const Sprite& sprite, Vector2 drawnPixels) {
  if (sprite.path.empty()) return nullptr;
  auto it = files_.find(std::string_view(sprite.path));
  if (it == files_.end()) {
    FileEntry fresh;
    fresh.vector = IsSvg(sprite.path);
    it = files_.emplace(sprite.path, std::move(fresh)).first;
  }
  FileEntry& file = it->second;
  // A failure is remembered for the life of the cache: the file is not tried again.
  if (file.failed) return nullptr;

  if (file.vector) {
    if (Entry* exact = Exact(sprite, file, drawnPixels)) return exact;
  }
  int bucket = 0;
  Vector2 target;
  if (file.vector) {
    // Scale the art so the texture covers the drawn rect on both axes, then round up.
    Vector2 art = sprite.pixelSize.x > 0 && sprite.pixelSize.y > 0 ? sprite.pixelSize : Vector2{1, 1};
    // The larger ratio wins so that neither axis falls short. Art of 200x100 drawn at 100x80 needs
    // scale 0.8, a long side of 160, and gets bucket 166; the other side is passed as 0, which
    // lets SDL_image derive it from the aspect.
    float scale = std::max(std::abs(drawnPixels.x) / art.x, std::abs(drawnPixels.y) / art.y);
    bucket = SizeBucket(scale * std::max(art.x, art.y));
    target = art.x >= art.y ? Vector2{static_cast<float>(bucket), 0} : Vector2{0, static_cast<float>(bucket)};
  }
  for (Entry& e : file.sizes) {
    if (e.bucket == bucket) {
      e.lastUsed = frame_;
      return &e;
    }
  }
  return Load(sprite, file, bucket, target);
}

// The texture of exactly the drawn size, once that size has held for a few frames.
SpriteTextureCache::Entry* SpriteTextureCache::Exact(const Sprite& sprite, FileEntry& file, Vector2 drawnPixels) {
  int w = static_cast<int>(std::lround(std::abs(drawnPixels.x)));
  int h = static_cast<int>(std::lround(std::abs(drawnPixels.y)));
  if (w < 1 || h < 1 || w > MAX_BUCKET || h > MAX_BUCKET) return nullptr;
  for (Entry& e : file.sizes) {
    // Compared with the size asked for, not the texture's own, and with a pixel of slack, so a
    // rect whose rounding flickers between 63 and 64 keeps its texture.
    if (e.bucket == -1 && std::abs(e.askedWidth - w) <= 1 && std::abs(e.askedHeight - h) <= 1) {
      e.lastUsed = frame_;
      return &e;
    }
  }
  if (!Stable(file, w, h)) return nullptr;
  if (std::count_if(file.sizes.begin(), file.sizes.end(), [](const Entry& e) { return e.bucket == -1; }) >=
      static_cast<std::ptrdiff_t>(MAX_EXACT_PER_FILE)) {
    // Makes room by dropping the exact texture unused for longest; bucket entries are left alone.
    auto oldest = file.sizes.end();
    for (auto it = file.sizes.begin(); it != file.sizes.end(); ++it) {
      if (it->bucket == -1 && (oldest == file.sizes.end() || it->lastUsed < oldest->lastUsed)) oldest = it;
    }
    SDL_DestroyTexture(oldest->texture);
    file.sizes.erase(oldest);
  }
  return Load(sprite, file, -1, {static_cast<float>(w), static_cast<float>(h)});
}

bool SpriteTextureCache::Stable(FileEntry& file, int width, int height) {
  // Leaves only sizes last asked for in this frame or the previous one, so one skipped frame
  // starts a streak over.
  std::erase_if(file.candidates, [this](const Candidate& c) { return c.lastFrame < frame_ - 1; });
  for (Candidate& c : file.candidates) {
    if (c.width != width || c.height != height) continue;
    // Several requests within one frame count once. A size first seen in frame 10 reaches a streak
    // of 3, and so becomes stable, in frame 12.
    if (c.lastFrame == frame_ - 1) {
      ++c.streak;
      c.lastFrame = frame_;
    }
    return c.streak >= STABLE_FRAMES;
  }
  // With the list full, a new size goes untracked and is served from buckets until a place frees
  // up.
  if (file.candidates.size() < MAX_CANDIDATES) file.candidates.push_back({width, height, 1, frame_});
  return STABLE_FRAMES <= 1;
}

SpriteTextureCache::Entry* SpriteTextureCache::Load(const Sprite& sprite, FileEntry& file, int bucket,
                                                    Vector2 targetPixels) {
  std::filesystem::path path = Resolve(sprite.path);
  SDL_Surface* surface = nullptr;
  if (SDL_RWops* rw = SDL_RWFromFile(path.string().c_str(), "rb"); rw != nullptr) {
    surface = file.vector ? IMG_LoadSizedSVG_RW(rw, static_cast<int>(targetPixels.x), static_cast<int>(targetPixels.y))
                          : IMG_Load_RW(rw, 0);
    // Neither loader closes the stream: the SVG one leaves it to the caller, and the other is told
    // so by its 0.
    SDL_RWclose(rw);
  }
  ++loads_;
  SDL_Texture* texture = surface != nullptr ? SDL_CreateTextureFromSurface(renderer_, surface) : nullptr;
  if (texture == nullptr) {
    Log::Warning(fmt::format("Cannot load sprite {}: {}", path.string(), SDL_GetError()));
    if (surface != nullptr) SDL_FreeSurface(surface);
    file.failed = true;
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  // Built before the surface is freed, because the size and the opacity test read from it.
  Entry entry{texture,
              surface->w,
              surface->h,
              bucket,
              frame_,
              IsOpaque(surface),
              static_cast<int>(targetPixels.x),
              static_cast<int>(targetPixels.y)};
  SDL_FreeSurface(surface);
  file.sizes.push_back(entry);
  return &file.sizes.back();
}

void SpriteTextureCache::EndFrame() {
  ++frame_;
  // Sweeping only at intervals lets a texture outlive the limit a little: last used in frame 50,
  // it is due at 650 and goes at 720.
  if (frame_ % SWEEP_EVERY_FRAMES != 0) return;
  for (auto& [path, file] : files_) {
    std::erase_if(file.sizes, [this](const Entry& e) {
      if (frame_ - e.lastUsed < EVICT_AFTER_FRAMES) return false;
      SDL_DestroyTexture(e.texture);
      return true;
    });
  }
}

}  // namespace engine
