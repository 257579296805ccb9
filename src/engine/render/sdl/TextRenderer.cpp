/*
 * Draws labels from a cache of laid-out text with one white glyph texture per segment. A draw
 * looks the label up by what shapes its layout, building layout and textures on a miss, then
 * copies each texture tinted, outline first. Positions are worked out with y pointing up and
 * flipped only for SDL's target rect. EndFrame advances the frame count that lookups stamp on
 * entries and lets go of those left unused.
 */
#include "engine/render/sdl/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/render/sdl/TextSystem.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

constexpr int SWEEP_EVERY_FRAMES = 60;

// The outline is the glyphs drawn in its colour at eight points around the text.
constexpr std::pair<float, float> OUTLINE_DIRECTIONS[] = {{-1, 0},        {1, 0},        {0, -1},       {0, 1},
                                                          {-0.7f, -0.7f}, {0.7f, -0.7f}, {-0.7f, 0.7f}, {0.7f, 0.7f}};

// Values outside 0 to 1 are clamped first, as the cast would otherwise wrap; 0.5 becomes 128.
Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

}  // namespace

TextRenderer::TextRenderer(SDL_Renderer* renderer, std::shared_ptr<TextSystem> system)
    : renderer_(renderer), system_(std::move(system)) {}

TextRenderer::~TextRenderer() {
  for (auto& [key, entry] : entries_) {
    for (SDL_Texture* t : entry.textures) SDL_DestroyTexture(t);
  }
}

// SDL's software blending of a texture whose channels lie as the target's (both ARGB, as the
// glyphs come) takes a SIMD path on x86-64 and plain C on arm64, and the two round apart.
// With red and blue swapped, every machine takes the plain path: a label draws the same pixels
// on all of them.
SDL_Texture* TextRenderer::MakeLabelTexture(SDL_Surface* glyphs) {
  SDL_Surface* swapped = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ABGR8888, 0);
  if (swapped == nullptr) return nullptr;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, swapped);
  // The texture has its own copy of the pixels, so the converted surface can go; the caller still
  // owns glyphs.
  SDL_FreeSurface(swapped);
  if (texture != nullptr) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return texture;
}

void TextRenderer::MakeTextures(Entry& entry) {
  const FontSet& fonts = system_->fonts();
  for (const TextLine& line : entry.layout.lines) {
    for (const TextSegment& segment : line.segments) {
      SDL_Texture* texture = nullptr;
      auto* font = static_cast<TTF_Font*>(fonts.Font(segment.face, segment.pixelSize));
      if (font != nullptr && !segment.text.empty()) {
        if (SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, segment.text.c_str(), SDL_Color{255, 255, 255, 255})) {
          texture = MakeLabelTexture(glyphs);
          SDL_FreeSurface(glyphs);
        }
      }
      // Pushed even when null: Draw pairs textures with segments by position alone.
      entry.textures.push_back(texture);
    }
  }
}

TextRenderer::Entry& TextRenderer::Lookup(const Text& text, float scale, float maxWidth) {
  // Rounding the width down lets rects of 200.3 and 200.9 share an entry. The layout below is made
  // from the key's width rather than the original, so it fits every label that finds it.
  TextLayoutKeyView key = LayoutKeyOf(text, scale, maxWidth > 0 ? static_cast<int>(std::floor(maxWidth)) : 0);
  if (auto it = entries_.find(key); it != entries_.end()) {
    it->second.lastUsed = frame_;
    return it->second;
  }
  Entry entry;
  entry.layout = system_->LayOut(text, scale, static_cast<float>(key.maxWidth));
  entry.lastUsed = frame_;
  ++layouts_;
  MakeTextures(entry);
  // The key used for searching only views the label's text; the stored one needs its own copy.
  return entries_.emplace(TextLayoutKey(key), std::move(entry)).first->second;
}

DrawnText TextRenderer::Draw(const Text& text, const UiRect& rect, float scale, int outputHeight) {
  DrawnText drawn;
  Vector2 anchor = AnchorFraction(text.alignment);
  Color color = text.drawColor();
  const Entry& entry = Lookup(text, scale, text.wrap ? rect.width : 0);
  const TextLayout& layout = entry.layout;

  // Block top in screen space (y up): aligned in the rect by the anchor's vertical fraction.
  float top = rect.yMax() - (rect.height - layout.height) * (1 - anchor.y);
  float fallbackHeight = text.fontSize * scale * 1.2f;
  // Without lines there is no height to use, so the caret gets one from the font size and is
  // aligned as a line of that height would be.
  if (layout.lines.empty()) {
    float x = rect.x + rect.width * anchor.x;
    float y = rect.yMax() - (rect.height - fallbackHeight) * (1 - anchor.y) - fallbackHeight;
    drawn.caret = {x, y};
    drawn.caretHeight = fallbackHeight;
    return drawn;
  }

  // Invisible text still runs through the loop, because the bounds and caret are returned all the
  // same.
  bool visible = color.a > 0;
  // At least a pixel wide once the text has one.
  const float outline = text.outlineWidth > 0 ? std::max(1.0f, text.outlineWidth * scale) : 0;
  std::size_t index = 0;
  float minX = rect.xMax();
  float maxX = rect.x;
  for (const TextLine& line : layout.lines) {
    float left = rect.x + (rect.width - line.width) * anchor.x;
    float baseline = top - line.top - line.baseline;  // screen y, up
    minX = std::min(minX, left);
    maxX = std::max(maxX, left + line.width);
    for (const TextSegment& segment : line.segments) {
      // The index must advance before the skip below, or later segments would get the wrong
      // textures.
      SDL_Texture* texture = entry.textures[index++];
      if (!visible || texture == nullptr) continue;
      int w = 0;
      int h = 0;
      SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
      // Flips to SDL's downward y: output height 600, baseline 400 and ascent 12 give 188.
      // Whole-pixel positions and the texture's own size keep the glyphs from being resampled.
      SDL_FRect dst{std::round(left + segment.x),
                    std::round(static_cast<float>(outputHeight) - (baseline + segment.ascent)), static_cast<float>(w),
                    static_cast<float>(h)};
      if (outline > 0) {
        SDL_SetTextureColorMod(texture, Channel(text.outlineColor.r), Channel(text.outlineColor.g),
                               Channel(text.outlineColor.b));
        // Multiplied by the text's alpha so that the outline fades along with it.
        SDL_SetTextureAlphaMod(texture, Channel(text.outlineColor.a * color.a));
        for (const auto& [dx, dy] : OUTLINE_DIRECTIONS) {
          // Offsets are rounded to whole pixels: at an outline of 1 the diagonal 0.7 becomes 1, at
          // 2 its 1.4 becomes 1.
          SDL_FRect ring{dst.x + std::round(dx * outline), dst.y + std::round(dy * outline), dst.w, dst.h};
          SDL_RenderCopyF(renderer_, texture, nullptr, &ring);
        }
      }
      // Tints stay set on the texture, which labels of different colours may share, so they are
      // set again before each use.
      SDL_SetTextureColorMod(texture, Channel(color.r), Channel(color.g), Channel(color.b));
      SDL_SetTextureAlphaMod(texture, Channel(color.a));
      SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
    }
  }
  const TextLine& last = layout.lines.back();
  drawn.bounds = {minX, top - layout.height, maxX - minX, layout.height};
  // The caret stands after the last line's end, with y at that line's bottom edge.
  drawn.caret = {rect.x + (rect.width - last.width) * anchor.x + last.width, top - last.top - last.height};
  drawn.caretHeight = last.height;
  return drawn;
}

void TextRenderer::EndFrame() {
  ++frame_;
  if (frame_ % SWEEP_EVERY_FRAMES != 0) return;
  std::erase_if(entries_, [this](const auto& item) {
    const Entry& e = item.second;
    if (frame_ - e.lastUsed < EVICT_AFTER_FRAMES) return false;
    // The entry holds plain pointers, so its textures must be destroyed before it is erased.
    for (SDL_Texture* t : e.textures) SDL_DestroyTexture(t);
    return true;
  });
}

}  // namespace engine
