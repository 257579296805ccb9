/*
 * Draws one frame of a scene through an SDL renderer: the world's sprites and lines as the camera
 * sees them, then the canvas images and labels on top. Draw runs the frame: it collects and orders
 * the world, clears the target unless an opaque backdrop will cover it, and hands over to
 * DrawWorld and DrawUi. World positions and canvas rects have y pointing up and are flipped with
 * height_ on their way to SDL, so width_ and height_ must be set before anything else runs.
 * Textures come from the sprite and text caches, which are told when the frame ends.
 */
#include "engine/render/sdl/SceneDrawer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string_view>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/sdl/TextSystem.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Art whose corners keep their shape when the image is stretched (border in sprite pixels).
// Pill shapes scale their caps with the drawn height; cards and panels keep fixed corners.
struct SliceRule {
  // Matched from the start of the path or of a folder name, so one entry can serve a family of
  // files, as "ui/button_" does.
  std::string_view prefix;
  float border;
  bool followsHeight;
};
// SliceFor returns the first match, so a narrower prefix would have to stand before a broader one.
constexpr std::array<SliceRule, 5> SLICES{{
    {"ui/panel.svg", 44, false},
    {"ui/card_fish", 36, false},
    {"ui/button_", 58, true},
    {"ui/hud_backing.svg", 48, true},
    {"ui/meter_frame.svg", 32, true},
}};

// The path starts with `part`, or has it right after a folder separator.
bool PathHas(std::string_view path, std::string_view part) {
  // A hit in the middle of a name does not count and the search goes on: "ui/button_" is found in
  // "art/ui/button_a.svg" but not in "gui/button_a.svg".
  for (std::size_t at = path.find(part); at != std::string_view::npos; at = path.find(part, at + 1)) {
    if (at == 0 || path[at - 1] == '/') return true;
  }
  return false;
}

const SliceRule* SliceFor(const Sprite& sprite) {
  for (const SliceRule& rule : SLICES) {
    if (PathHas(sprite.path, rule.prefix)) return &rule;
  }
  return nullptr;
}

constexpr float CARET_WIDTH = 4;  // canvas units
constexpr int LINE_TEXELS = 4;
constexpr double CARET_BLINK_SECONDS = 0.5;
constexpr std::string_view ENABLED_LOOK = "_enabled.";
// Larger translucent fills are blitted from a tile of their colour: the software renderer
// blends a texture several times faster than it blends a fill.
constexpr int SHADE_TILE = 128;
// 128 x 128 = 16384 pixels; fills with a smaller area go to SDL.
constexpr int SHADE_MIN_PIXELS = SHADE_TILE * SHADE_TILE;
constexpr std::size_t MAX_SHADES = 8;

// Out-of-range values are clamped before the cast, which would otherwise wrap them; 0.5 becomes
// 128.
Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

void Tint(SDL_Texture* texture, const Color& c) {
  SDL_SetTextureColorMod(texture, Channel(c.r), Channel(c.g), Channel(c.b));
  SDL_SetTextureAlphaMod(texture, Channel(c.a));
}

// Opaque art at full alpha is copied without blending: much cheaper on the software renderer.
void Prepare(const SpriteTextureCache::Entry& entry, const Color& c, bool turned) {
  Tint(entry.texture, c);
  bool copy = entry.opaque && c.a >= 1 && !turned;
  // The blend mode stays on the cached texture, so both cases set it; otherwise a draw would
  // inherit the mode of the last one.
  SDL_SetTextureBlendMode(entry.texture, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

// A rect that is within a pixel of the texture's size becomes exactly that size on whole
// pixels, so the copy needs no scaling.
SDL_FRect Snap(SDL_FRect r, const SpriteTextureCache::Entry& entry) {
  // Both sides must be close. A 63.4 x 64.5 rect centred on x 100.2 with a 64 x 64 texture becomes
  // 64 x 64 and starts at x round(100.2 - 32) = 68.
  if (std::abs(r.w - static_cast<float>(entry.width)) <= 1 && std::abs(r.h - static_cast<float>(entry.height)) <= 1) {
    float cx = r.x + r.w / 2;
    float cy = r.y + r.h / 2;
    r.w = static_cast<float>(entry.width);
    r.h = static_cast<float>(entry.height);
    r.x = std::round(cx - r.w / 2);
    r.y = std::round(cy - r.h / 2);
  }
  return r;
}

bool IsUnbounded(const UiRect& r) { return r.width > 1e8f || r.height > 1e8f; }

}  // namespace

// folder_ copies spritesFolder before sprites_ moves from it. Members are initialised in the order
// the class declares them, so folder_ has to be declared ahead of sprites_.
SceneDrawer::SceneDrawer(SDL_Renderer* renderer, std::filesystem::path spritesFolder, std::shared_ptr<TextSystem> text)
    : renderer_(renderer),
      folder_(spritesFolder),
      sprites_(renderer, std::move(spritesFolder)),
      texts_(renderer, std::move(text)) {
  // One texel wide, four tall: clear, white, white, clear. Stretched over a line, its linear
  // filtering gives the stroke soft edges at any angle.
  lineTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, LINE_TEXELS);
  if (lineTexture_ != nullptr) {
    const std::array<Uint32, LINE_TEXELS> texels{0x00FFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0x00FFFFFF};
    SDL_UpdateTexture(lineTexture_, nullptr, texels.data(), sizeof(Uint32));
    SDL_SetTextureBlendMode(lineTexture_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(lineTexture_, SDL_ScaleModeLinear);
  }
  SDL_RendererInfo info{};
  // A failed query counts as not software, which turns the tiled fills off.
  softwareTarget_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// These textures belong to the renderer, so the drawer must be destroyed while the renderer still
// exists.
SceneDrawer::~SceneDrawer() {
  if (lineTexture_ != nullptr) SDL_DestroyTexture(lineTexture_);
  for (const Shade& shade : shades_) SDL_DestroyTexture(shade.tile);
}

void SceneDrawer::Draw(Scene& scene, const Camera* camera, int width, int height) {
  width_ = width;
  height_ = height;
  stats_ = {};
  // clipped_ mirrors SDL's clip state for SetClip, so it is reset together with the clip rect
  // below.
  clipped_ = false;
  SDL_RenderSetClipRect(renderer_, nullptr);
  const bool world = camera != nullptr && camera->orthographicSize > 0;
  if (world) {
    CollectSpriteDraws(scene, worldDraws_);
    lines_.clear();
    if (lineSource) lineSource(scene, lines_);
    // Few lines: an insertion sort keeps equal orders in their order and needs no buffer.
    for (auto it = lines_.begin(); it != lines_.end(); ++it) {
      // Everything before `it` is already sorted. The spot after equal orders is found and the
      // rotation shifts the later lines up by one: orders 5, 2, 5 end as 2, 5, 5 with the first 5
      // still ahead of the last.
      auto at = std::upper_bound(lines_.begin(), it, *it, [](const WorldLine& a, const WorldLine& b) {
        return a.sortingOrder < b.sortingOrder;
      });
      std::rotate(at, it, it + 1);
    }
  }
  // The test on world comes first because BackdropCoversAll dereferences the camera.
  if (!world || !BackdropCoversAll(*camera)) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, Channel(clearColor.r), Channel(clearColor.g), Channel(clearColor.b), 255);
    SDL_Rect all{0, 0, width, height};
    SDL_RenderFillRect(renderer_, &all);
  }
  if (world) DrawWorld(*camera);
  DrawUi(scene);
  SDL_RenderSetClipRect(renderer_, nullptr);
  sprites_.EndFrame();
  texts_.EndFrame();
}

// ---- world --------------------------------------------------------------------------

// The first thing drawn is opaque art copied over every pixel: clearing first would be wasted.
bool SceneDrawer::BackdropCoversAll(const Camera& camera) {
  if (worldDraws_.empty()) return false;
  const SpriteDraw& draw = worldDraws_.front();
  // Such a line would be drawn before the sprite, so the sprite is not the first thing on the
  // target.
  if (!lines_.empty() && lines_.front().sortingOrder < draw.sortingOrder) return false;
  if (draw.sprite == nullptr || draw.color.a < 1 || std::abs(draw.rotation) > 0.01f || draw.flipX || draw.flipY)
    return false;
  // The placement below, including Snap, has to match DrawWorld's. If the two drifted apart, the
  // clear could be skipped while the backdrop leaves a strip of the previous frame showing.
  Vector3 eye = camera.transform().position();
  float ppu = static_cast<float>(height_) / (2 * camera.orthographicSize);
  float dw = std::abs(draw.size.x) * ppu;
  float dh = std::abs(draw.size.y) * ppu;
  float cx = (draw.center.x - eye.x) * ppu + static_cast<float>(width_) / 2;
  float cy = static_cast<float>(height_) - ((draw.center.y - eye.y) * ppu + static_cast<float>(height_) / 2);
  const SpriteTextureCache::Entry* entry = sprites_.Get(*draw.sprite, {dw, dh});
  if (entry == nullptr || !entry->opaque) return false;
  SDL_FRect dst = Snap({cx - dw / 2, cy - dh / 2, dw, dh}, *entry);
  return dst.x <= 0 && dst.y <= 0 && dst.x + dst.w >= static_cast<float>(width_) &&
         dst.y + dst.h >= static_cast<float>(height_);
}

void SceneDrawer::DrawWorld(const Camera& camera) {
  Vector3 eye = camera.transform().position();
  // Pixels per world unit: orthographicSize is half the visible height, so a target 600 high with
  // size 5 gives 600 / 10 = 60.
  float ppu = static_cast<float>(height_) / (2 * camera.orthographicSize);
  auto w = static_cast<float>(width_);
  auto h = static_cast<float>(height_);
  std::size_t nextLine = 0;
  for (const SpriteDraw& draw : worldDraws_) {
    // Merges two lists by sortingOrder, which needs worldDraws_ in ascending order too. The
    // comparison is strict, so a line of order 3 goes over the sprites of order 3 and under those
    // of order 4.
    while (nextLine < lines_.size() && lines_[nextLine].sortingOrder < draw.sortingOrder)
      DrawLine(lines_[nextLine++], eye, ppu);
    float dw = std::abs(draw.size.x) * ppu;
    float dh = std::abs(draw.size.y) * ppu;
    float cx = (draw.center.x - eye.x) * ppu + w / 2;
    // Flips y: at 60 pixels per unit and height 600, a centre one unit above the eye lands at 600
    // - (60 + 300) = 240, above the middle row at 300.
    float cy = h - ((draw.center.y - eye.y) * ppu + h / 2);
    // Half the longer side bounds an upright sprite, half the diagonal a turned one: 30 x 40
    // turned reaches 25 pixels from its centre at any angle.
    float reach = (draw.rotation == 0 ? std::max(dw, dh) / 2 : std::hypot(dw, dh) / 2);
    if (cx + reach < 0 || cx - reach > w || cy + reach < 0 || cy - reach > h || dw < 0.01f || dh < 0.01f) continue;
    SDL_FRect dst{cx - dw / 2, cy - dh / 2, dw, dh};
    // Counted before the texture lookup, so a sprite whose texture cannot be had is still in the
    // count.
    ++stats_.sprites;
    if (draw.sprite == nullptr) {
      // FillRect takes a rect with y up from the bottom edge, so the flip made for SDL is undone
      // here.
      FillRect({dst.x, h - dst.y - dh, dw, dh}, draw.color);
      continue;
    }
    const SpriteTextureCache::Entry* entry = sprites_.Get(*draw.sprite, {dw, dh});
    if (entry == nullptr) continue;
    int flip = (draw.flipX ? SDL_FLIP_HORIZONTAL : 0) | (draw.flipY ? SDL_FLIP_VERTICAL : 0);
    bool turned = std::abs(draw.rotation) > 0.01f;
    Prepare(*entry, draw.color, turned);
    if (!turned && flip == 0) {
      dst = Snap(dst, *entry);
      SDL_RenderCopyF(renderer_, entry->texture, nullptr, &dst);
      continue;
    }
    // At its texture's size a sprite is turned from its own pixels; stretched, SDL turns a copy
    // whose channels lie as the target's, which x86-64 and arm64 blend apart (TextRenderer).
    dst = Snap(dst, *entry);
    // World angles turn counter-clockwise with y up; SDL's turn clockwise with y down.
    SDL_RenderCopyExF(renderer_, entry->texture, nullptr, &dst, turned ? -draw.rotation : 0, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
  }
  while (nextLine < lines_.size()) DrawLine(lines_[nextLine++], eye, ppu);
}

void SceneDrawer::DrawLine(const WorldLine& line, Vector3 eye, float ppu) {
  Vector2 delta = (line.to - line.from) * ppu;
  float length = delta.magnitude();
  // Lines shorter than half a pixel are dropped, as are fully transparent ones.
  if (length < 0.5f || line.color.a <= 0 || lineTexture_ == nullptr) return;
  Vector2 mid = (line.from + line.to) / 2;
  float cx = (mid.x - eye.x) * ppu + static_cast<float>(width_) / 2;
  float cy = static_cast<float>(height_) / 2 - (mid.y - eye.y) * ppu;
  // The texture's solid middle is half its height: twice the stroke, at least a pixel.
  float thickness = 2 * std::max(line.width * ppu, 1.0f);
  // A level bar as long as the line and centred on its midpoint; SDL turns it about its centre,
  // which brings the ends onto the two points.
  SDL_FRect dst{cx - length / 2, cy - thickness / 2, length, thickness};
  // The delta has y up and SDL turns clockwise, hence the minus: a line rising to the right at 45
  // degrees is turned by -45.
  double degrees = -std::atan2(delta.y, delta.x) * 180.0 / std::numbers::pi;
  Tint(lineTexture_, line.color);
  SDL_RenderCopyExF(renderer_, lineTexture_, nullptr, &dst, degrees, nullptr, SDL_FLIP_NONE);
  ++stats_.sprites;
}

// ---- canvas -------------------------------------------------------------------------

void SceneDrawer::DrawUi(Scene& scene) {
  CollectUiDrawItems(scene, uiItems_);
  const Canvas* layer = nullptr;
  float scale = 1;
  for (const UiDrawItem& item : uiItems_) {
    // An empty clip would hide the whole item, so it is skipped before any stats are counted.
    if (!IsUnbounded(item.clip) && (item.clip.width <= 0 || item.clip.height <= 0)) continue;
    if (item.layer != layer) {  // items come layer by layer
      layer = item.layer;
      // The scale is kept for all items of a layer and looked up again only when the layer
      // changes; items without a layer use 1.
      scale = layer != nullptr ? layer->scaleFactor() : 1;
    }
    if (const auto* image = dynamic_cast<const Image*>(item.widget)) {
      SetClip(item.clip);
      DrawImage(*image, item.rect, scale);
    } else if (const auto* text = dynamic_cast<const Text*>(item.widget)) {
      SetClip(item.clip);
      DrawTextItem(*text, item.rect, scale);
    }
  }
}

void SceneDrawer::SetClip(const UiRect& clip) {
  if (IsUnbounded(clip)) {
    if (clipped_) SDL_RenderSetClipRect(renderer_, nullptr);
    clipped_ = false;
    return;
  }
  // SDL is called only when the clip changes. clip_ means something only while clipped_ is true.
  if (clipped_ && clip == clip_) return;
  // Edges are rounded outwards so that partly covered pixels stay visible. With height 600, a clip
  // from y 100.5 to 200.2 spans rows 399 up to 500, from floor(399.8) and ceil(499.5).
  auto x0 = static_cast<int>(std::floor(clip.xMin()));
  auto x1 = static_cast<int>(std::ceil(clip.xMax()));
  auto y0 = static_cast<int>(std::floor(static_cast<float>(height_) - clip.yMax()));
  auto y1 = static_cast<int>(std::ceil(static_cast<float>(height_) - clip.yMin()));
  SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  SDL_RenderSetClipRect(renderer_, &r);
  clipped_ = true;
  clip_ = clip;
}

void SceneDrawer::FillRect(const UiRect& rect, const Color& color) {
  if (color.a <= 0) return;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a));
  SDL_FRect r{rect.x, static_cast<float>(height_) - rect.yMax(), rect.width, rect.height};
  // Packed as ARGB8888, the tile texture's format, and also the key for ShadeTile: black at alpha
  // 0.5 is 0x80000000.
  Uint32 argb = (Uint32{Channel(color.a)} << 24) | (Uint32{Channel(color.r)} << 16) | (Uint32{Channel(color.g)} << 8) |
                Uint32{Channel(color.b)};
  if (FillWithTiles(r, argb)) return;
  SDL_RenderFillRectF(renderer_, &r);
}

// Covers the pixels the software renderer's fill would (it truncates the rect to whole
// pixels), one unscaled tile copy at a time; false when the fill is better left to SDL.
bool SceneDrawer::FillWithTiles(const SDL_FRect& rect, Uint32 argb) {
  // Tiles only pay off where blending is slow, so other renderers and opaque colours are left to
  // SDL.
  if (!softwareTarget_ || (argb >> 24) == 0xFF) return false;
  float scaleX = 1;
  float scaleY = 1;
  SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
  // The truncation to whole pixels below matches the target only when the renderer's scale is 1.
  if (scaleX != 1 || scaleY != 1) return false;
  SDL_Rect r{static_cast<int>(rect.x), static_cast<int>(rect.y), std::max(static_cast<int>(rect.w), 1),
             std::max(static_cast<int>(rect.h), 1)};
  // The product is taken in 64 bits so that a huge rect cannot overflow int. 200 x 80 = 16000 is
  // left to SDL, 200 x 90 = 18000 is tiled.
  if (static_cast<long long>(r.w) * r.h < SHADE_MIN_PIXELS) return false;
  SDL_Texture* tile = ShadeTile(argb);
  if (tile == nullptr) return false;
  for (int y = r.y; y < r.y + r.h; y += SHADE_TILE) {
    for (int x = r.x; x < r.x + r.w; x += SHADE_TILE) {
      // The last column and row are cut to what remains: a width of 300 is covered by 128, 128 and
      // 44. Tiles must not overlap, because translucent colour would then blend twice.
      SDL_Rect src{0, 0, std::min(SHADE_TILE, r.x + r.w - x), std::min(SHADE_TILE, r.y + r.h - y)};
      SDL_Rect dst{x, y, src.w, src.h};
      SDL_RenderCopy(renderer_, tile, &src, &dst);
    }
  }
  return true;
}

// Finds or makes the tile of a colour. The cache owns the tile and may destroy it when a later
// call adds another colour, so callers use the pointer at once.
SDL_Texture* SceneDrawer::ShadeTile(Uint32 argb) {
  for (const Shade& shade : shades_) {
    if (shade.argb == argb) return shade.tile;
  }
  SDL_Texture* tile = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, SHADE_TILE,
                                        SHADE_TILE);
  if (tile == nullptr) return nullptr;
  const std::vector<Uint32> pixels(static_cast<std::size_t>(SHADE_TILE) * SHADE_TILE, argb);
  SDL_UpdateTexture(tile, nullptr, pixels.data(), SHADE_TILE * static_cast<int>(sizeof(Uint32)));
  SDL_SetTextureBlendMode(tile, SDL_BLENDMODE_BLEND);
  if (shades_.size() >= MAX_SHADES) {
    // The front entry is the one made first; a hit does not move an entry, so eviction goes by age
    // and not by last use.
    SDL_DestroyTexture(shades_.front().tile);
    shades_.erase(shades_.begin());
  }
  shades_.push_back({argb, tile});
  return tile;
}

// A control's image shows its pressed or disabled art when the sprite is one of a set named
// "<name>_enabled", "<name>_pressed", "<name>_disabled"; the art then replaces the tint.
const Sprite* SceneDrawer::LookFor(const Image& image) {
  // A null result means that the caller draws the image's own sprite with its usual tint.
  const Sprite* sprite = image.sprite;
  if (sprite == nullptr) return nullptr;
  std::size_t at = sprite->path.find(ENABLED_LOOK);
  if (at == std::string::npos) return nullptr;
  const auto* control = image.gameObject().GetComponent<Selectable>();
  // Only the graphic that the control names as its target changes its look.
  if (control == nullptr || control->targetGraphic() != &image) return nullptr;
  // Disabled wins over pressed. A control that is neither gives an empty state and keeps the
  // enabled art.
  std::string_view state = !control->interactable() ? "_disabled." : control->pressed() ? "_pressed." : "";
  if (state.empty()) return nullptr;
  std::string path = sprite->path;
  // The dot is part of both strings, so the extension survives: "ui/button_a_enabled.svg" becomes
  // "ui/button_a_pressed.svg".
  path.replace(at, ENABLED_LOOK.size(), state);
  auto it = stateSprites_.find(path);
  if (it == stateSprites_.end()) {
    std::unique_ptr<Sprite> look;
    std::error_code ignored;
    // A missing file is stored as a null look, so the disk is asked only once for each path.
    if (std::filesystem::exists(folder_ / path, ignored)) {
      // Copying the enabled sprite carries over its other fields, such as the pixel size; only the
      // path differs.
      look = std::make_unique<Sprite>(*sprite);
      look->path = path;
    }
    it = stateSprites_.emplace(path, std::move(look)).first;
  }
  return it->second.get();
}

void SceneDrawer::DrawImage(const Image& image, const UiRect& rect, float scale) {
  const Sprite* look = LookFor(image);
  const Sprite* sprite = look != nullptr ? look : image.sprite;
  // State art already shows the state, so it takes the plain colour in place of drawColor().
  Color color = look != nullptr ? image.color : image.drawColor();
  if (color.a <= 0 || rect.width <= 0 || rect.height <= 0) return;
  ++stats_.images;
  UiRect shown = image.FilledRect(rect);
  if (sprite == nullptr) {
    FillRect(shown, color);
  } else if (const SliceRule* rule = SliceFor(*sprite); rule != nullptr && image.type == Image::Type::Simple) {
    // Gets the full rect, not the filled part, and ignores preserveAspect; the branch is limited
    // to Simple images.
    DrawSliced(*sprite, rect, scale, color);
  } else {
    UiRect area = rect;
    if (image.preserveAspect && sprite->pixelSize.x > 0 && sprite->pixelSize.y > 0) {
      // The smaller ratio makes the art fit both ways: 100 x 50 in a 200 x 200 rect gives min(2,
      // 4) = 2, so 200 x 100 with 50 left free above and below.
      float fit = std::min(rect.width / sprite->pixelSize.x, rect.height / sprite->pixelSize.y);
      Vector2 size = sprite->pixelSize * fit;
      area = {rect.x + (rect.width - size.x) / 2, rect.y + (rect.height - size.y) / 2, size.x, size.y};
      shown = image.FilledRect(area);
    }
    // Asks for the size of the whole image even when only part is shown, so the texture size does
    // not follow the fill amount.
    const SpriteTextureCache::Entry* entry = sprites_.Get(*sprite, area.size());
    if (entry != nullptr && shown.width > 0 && shown.height > 0) {
      UiRect uv = image.FilledUv();
      auto tw = static_cast<float>(entry->width);
      auto th = static_cast<float>(entry->height);
      // The uv has y up while texture rows run down, so the top row comes from 1 - yMax: the
      // bottom quarter of an 80-row texture starts at row 60 and takes 20 rows. At least one texel
      // is kept each way.
      SDL_Rect src{static_cast<int>(std::lround(uv.x * tw)), static_cast<int>(std::lround((1 - uv.yMax()) * th)),
                   std::max(1, static_cast<int>(std::lround(uv.width * tw))),
                   std::max(1, static_cast<int>(std::lround(uv.height * th)))};
      SDL_FRect dst{shown.x, static_cast<float>(height_) - shown.yMax(), shown.width, shown.height};
      Prepare(*entry, color, false);
      // Other types keep their exact size, since snapping could stretch an almost full image to
      // full.
      if (image.type == Image::Type::Simple) dst = Snap(dst, *entry);
      SDL_RenderCopyF(renderer_, entry->texture, &src, &dst);
    }
  }
  if (const auto* dropdown = image.gameObject().GetComponent<Dropdown>();
      dropdown != nullptr && dropdown->targetGraphic() == &image) {
    // Drawn over the image, with the image's alpha so that both fade together.
    DrawDropdownArrow(rect, Color{0.25f, 0.22f, 0.3f, color.a});
  }
}

// Nine pieces: corners at their own size, edges stretched along one axis, the middle along both.
void SceneDrawer::DrawSliced(const Sprite& sprite, const UiRect& rect, float scale, const Color& color) {
  // Needs a sprite with a slice rule, because the result is dereferenced unchecked; DrawImage
  // tests for one first.
  const SliceRule& rule = *SliceFor(sprite);
  // For pills the scale cancels out in the next line: a border of 58 on art 200 high, drawn 100
  // high, gives corners of 29. Fixed corners follow only the canvas scale, so a border of 44 at
  // scale 2 gives 88. The cap at half of each side keeps opposite corners from overlapping.
  float unitsPerArtPixel = rule.followsHeight ? rect.height / (sprite.pixelSize.y * scale) : 1;
  float corner = std::min({rule.border * unitsPerArtPixel * scale, rect.width / 2, rect.height / 2});
  // Asks for the art at the size where its border is as wide as the drawn corner, so corners are
  // copied with little or no scaling.
  const SpriteTextureCache::Entry* entry = sprites_.Get(sprite, sprite.pixelSize * (corner / rule.border));
  if (entry == nullptr) return;
  // The border in texels, measured on the width of the texture actually returned. It serves both
  // axes, as the art is scaled evenly.
  float srcCorner = rule.border * static_cast<float>(entry->width) / sprite.pixelSize.x;
  std::array<int, 4> sx{0, static_cast<int>(std::lround(srcCorner)),
                        entry->width - static_cast<int>(std::lround(srcCorner)), entry->width};
  std::array<int, 4> sy{0, static_cast<int>(std::lround(srcCorner)),
                        entry->height - static_cast<int>(std::lround(srcCorner)), entry->height};
  float top = static_cast<float>(height_) - rect.yMax();
  // Each cut is rounded once and shared by the pieces on both sides, so no gap or overlap can
  // appear between them.
  std::array<int, 4> dx{static_cast<int>(std::lround(rect.x)), static_cast<int>(std::lround(rect.x + corner)),
                        static_cast<int>(std::lround(rect.xMax() - corner)),
                        static_cast<int>(std::lround(rect.xMax()))};
  std::array<int, 4> dy{static_cast<int>(std::lround(top)), static_cast<int>(std::lround(top + corner)),
                        static_cast<int>(std::lround(top + rect.height - corner)),
                        static_cast<int>(std::lround(top + rect.height))};
  Prepare(*entry, color, false);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      SDL_Rect src{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
      SDL_Rect dst{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
      // Middle pieces vanish when the corners use up a side: a rect 80 high caps a corner of 44 at
      // 40, leaving no rows between.
      if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) continue;
      SDL_RenderCopy(renderer_, entry->texture, &src, &dst);
    }
  }
}

void SceneDrawer::DrawDropdownArrow(const UiRect& rect, const Color& color) {
  // For a rect 50 high the triangle is 22 wide and 11 high, centred 22.5 pixels in from the right
  // edge. The third vertex has the largest y, so it points down.
  float size = rect.height * 0.22f;
  float cx = rect.xMax() - rect.height * 0.45f;
  float cy = static_cast<float>(height_) - rect.center().y;
  SDL_Color c{Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)};
  std::array<SDL_Vertex, 3> v{{
      {{cx - size, cy - size / 2}, c, {0, 0}},
      {{cx + size, cy - size / 2}, c, {0, 0}},
      {{cx, cy + size / 2}, c, {0, 0}},
  }};
  SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), nullptr, 0);
}

void SceneDrawer::DrawTextItem(const Text& text, const UiRect& rect, float scale) {
  ++stats_.texts;
  DrawnText drawn = texts_.Draw(text, rect, scale, height_);
  // A focused field shows a blinking caret after its text.
  const Transform* parent = text.transform().parent();
  if (parent == nullptr) return;
  const auto* field = parent->gameObject().GetComponent<InputField>();
  // The field must name this very label as its text, so another label under the same parent gets
  // no caret.
  if (field == nullptr || field->textComponent != &text || !field->isFocused()) return;
  // Shown for the first half of every second: at 3.2 s the remainder 0.2 shows it, at 3.7 s the
  // remainder 0.7 hides it.
  if (std::fmod(Time::unscaledTime(), 2 * CARET_BLINK_SECONDS) >= CARET_BLINK_SECONDS) return;
  float width = std::max(1.0f, CARET_WIDTH * scale);
  // Starts half a caret width after the text and uses the text's colour at full alpha, so it stays
  // solid when the text is faded.
  FillRect({drawn.caret.x + width / 2, drawn.caret.y, width, drawn.caretHeight}, text.drawColor().WithAlpha(1));
}

}  // namespace engine
