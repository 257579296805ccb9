#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/Text.h"

namespace engine {

// The two faces the game ships. Which one a character is drawn with follows the label's
// FontFamily, with the other face as the fallback for characters the first lacks.
enum class FontFace { Latin, Chinese };

// Pixel metrics of a face at one size; descent is the depth below the baseline (positive).
struct FontMetrics {
  int ascent = 0;
  int descent = 0;
  int lineSkip = 0;
};

// The font files of the two faces.
struct FontPaths {
  std::string latin = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::string chinese = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
};

// SDL_ttf fonts, opened once per (face, pixel size) when first asked for. A face whose file is
// missing is unavailable; its characters fall to the other face. Main thread only.
class FontSet {
 public:
  static constexpr int MIN_PIXEL_SIZE = 1;
  static constexpr int MAX_PIXEL_SIZE = 1024;

  explicit FontSet(FontPaths paths = FontPaths());
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  static FontFace FamilyFace(FontFamily family) {
    return family == FontFamily::Chinese ? FontFace::Chinese : FontFace::Latin;
  }
  static FontFace OtherFace(FontFace face) { return face == FontFace::Latin ? FontFace::Chinese : FontFace::Latin; }

  bool IsAvailable(FontFace face) const;
  bool AnyAvailable() const { return IsAvailable(FontFace::Latin) || IsAvailable(FontFace::Chinese); }
  // The face's own glyph for c (TTF_GlyphIsProvided32); false when the face is unavailable.
  bool HasGlyph(FontFace face, char32_t c) const;
  // The face that draws c in a label of this family: the family's face when it has the glyph,
  // else the other face when that one has it, else the family's face (its missing-glyph box).
  // An unavailable family face always yields to the other one.
  FontFace FaceFor(FontFamily family, char32_t c) const;

  // Sizes are clamped to MIN_PIXEL_SIZE..MAX_PIXEL_SIZE. Zero metrics / widths when unavailable.
  FontMetrics Metrics(FontFace face, int pixelSize) const;
  int MeasureWidth(FontFace face, int pixelSize, std::string_view utf8) const;
  // Bytes of utf8 from its start that fit in maxWidth pixels: whole characters, at least one.
  std::size_t FitBytes(FontFace face, int pixelSize, std::string_view utf8, int maxWidth) const;

  // The TTF_Font* for drawing (opaque so that SDL stays out of this header); nullptr when the
  // face is unavailable.
  void* Font(FontFace face, int pixelSize) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
