#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/sdl/TextLayout.h"
#include "engine/render/sdl/TextLayoutKey.h"
#include "engine/ui/UiRect.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class TextSystem;

// Where a drawn label ended up, in screen pixels (origin bottom-left).
struct DrawnText {
  UiRect bounds;  // the glyph boxes of all lines; empty when nothing was drawn
  Vector2 caret;  // bottom of the caret after the last character
  float caretHeight = 0;
};

// Draws labels for one SDL renderer. Each distinct (text, size, family, wrap width, spacing)
// is laid out once and its segments rendered once into white textures; colour and alpha are
// applied when copying, so a label that stays the same costs a lookup and a few copies.
class TextRenderer {
 public:
  static constexpr int EVICT_AFTER_FRAMES = 300;

  TextRenderer(SDL_Renderer* renderer, std::shared_ptr<TextSystem> system);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // Draws the label into rect (screen pixels, origin bottom-left) at `scale` pixels per canvas
  // unit; outputHeight flips to the renderer's top-left origin.
  DrawnText Draw(const Text& text, const UiRect& rect, float scale, int outputHeight);
  // Counts a frame and forgets labels not drawn for EVICT_AFTER_FRAMES frames.
  void EndFrame();

  int cachedCount() const { return static_cast<int>(entries_.size()); }
  int layoutCount() const { return layouts_; }  // layouts made so far

 private:
  struct Entry {
    TextLayout layout;
    std::vector<SDL_Texture*> textures;  // one per segment, in line order
    int lastUsed = 0;
  };

  Entry& Lookup(const Text& text, float scale, float maxWidth);
  void MakeTextures(Entry& entry);
  SDL_Texture* MakeLabelTexture(SDL_Surface* glyphs);

  SDL_Renderer* renderer_;
  std::shared_ptr<TextSystem> system_;
  std::unordered_map<TextLayoutKey, Entry, TextLayoutKeyHash, TextLayoutKeyEqual> entries_;
  int frame_ = 0;
  int layouts_ = 0;
};

}  // namespace engine
