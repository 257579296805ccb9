#pragma once
#include <string>
#include <vector>

#include "engine/render/sdl/FontSet.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

namespace engine {

// A piece of one line drawn with one face at one size. Lengths are pixels; x from the line's
// left edge, ascent above the baseline.
struct TextSegment {
  std::string text;
  FontFace face = FontFace::Latin;
  int pixelSize = 0;
  float x = 0;
  float width = 0;
  float ascent = 0;
};

struct TextLine {
  std::vector<TextSegment> segments;
  float top = 0;  // distance from the block's top edge down to the line's top
  float height = 0;  // line skip times line spacing
  float baseline = 0;  // distance from the line's top down to its baseline
  float width = 0;
};

// Laid-out text: lines top to bottom. An empty text has no lines and size zero.
struct TextLayout {
  std::vector<TextLine> lines;
  float width = 0;
  float height = 0;
};

// No run is drawn smaller than this many pixels, however far the canvas scales down.
constexpr int MIN_DRAWN_PIXEL_SIZE = 9;

struct TextStyle {
  FontFamily family = FontFamily::Latin;
  float scale = 1;  // pixels per text unit: run sizes times this are pixel sizes
  float maxWidth = 0;  // pixels; <= 0 does not wrap
  float lineSpacing = 1;
};

// Lays out rich-text runs: each character in the face FontSet::FaceFor picks, runs at their own
// sizes on shared baselines, greedy wrapping at spaces and around wide (CJK) characters, words
// longer than a line broken between characters, "\n" as a hard break.
TextLayout LayOutText(const FontSet& fonts, const std::vector<TextRun>& runs, const TextStyle& style);

}  // namespace engine
