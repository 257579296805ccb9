#pragma once
#include <memory>
#include <unordered_map>

#include "engine/render/sdl/FontSet.h"
#include "engine/render/sdl/TextLayout.h"
#include "engine/render/sdl/TextLayoutKey.h"

namespace engine {

// The fonts every renderer of the process shares, and the measurement that the UI's layout
// asks for (Text::PreferredSize): while the shared TextSystem lives it is the Text measure
// hook, so layout groups and size fitters size labels by the real glyphs, not the estimate.
class TextSystem {
 public:
  // Entries kept for measuring; past this the cache starts over.
  static constexpr std::size_t MAX_MEASURED = 4096;

  // The process's text system, made on first use and shared while anyone holds it; it
  // installs the measure hook. Systems made directly (other font files) do not.
  static std::shared_ptr<TextSystem> Acquire();

  explicit TextSystem(FontPaths paths = FontPaths());
  ~TextSystem();
  TextSystem(const TextSystem&) = delete;
  TextSystem& operator=(const TextSystem&) = delete;

  const FontSet& fonts() const { return fonts_; }

  // Size in canvas units of a label laid out at canvas scale 1, wrapped at maxWidth (<= 0: no
  // wrapping).
  Vector2 Measure(const Text& text, float maxWidth);
  // The layout of a label at a pixel scale (renderers keep their own copies with textures).
  TextLayout LayOut(const Text& text, float scale, float maxWidth) const;

 private:
  void InstallMeasureHook();

  FontSet fonts_;
  std::unordered_map<TextLayoutKey, Vector2, TextLayoutKeyHash, TextLayoutKeyEqual> measured_;
};

}  // namespace engine
