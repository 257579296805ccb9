#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/RichText.h"
#include "engine/ui/Widget.h"

namespace engine {

// Where text sits in its rect: the nine anchors.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};
// Horizontal (0 left, 0.5 centre, 1 right) and vertical (0 bottom .. 1 top) placement.
Vector2 AnchorFraction(TextAnchor anchor);

// The two font families the game ships: Latin for English, Chinese for both Chinese texts.
enum class FontFamily { Latin, Chinese };

// A label. Sizes (fontSize, size tags) are canvas units. With richText on, size tags split
// the string into runs (see ParseRichText); runs() is what a renderer draws.
// Labels do not take touches by default (raycastTarget false): a label over the fishing
// water, such as a damage number, must not swallow taps; a label inside a button is
// covered by the button's image.
class Text : public ComponentOf<Text, Widget> {
 public:
  // Size of the laid-out text (canvas units) for a width limit (<= 0: no wrapping).
  // The renderer plugs in its font metrics; without a hook an estimate is used.
  using MeasureHook = std::function<Vector2(const Text& text, float maxWidth)>;

  float fontSize = 40;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;  // wrap at the rect's width; off: lines run past it
  bool richText = true;
  float lineSpacing = 1;  // multiple of the line height
  FontFamily fontFamily = FontFamily::Latin;
  // A ring of outlineColor around the glyphs, outlineWidth canvas units wide (0: none), so
  // that light text reads on light art too. Drawn at the text's own alpha.
  Color outlineColor = Color{0, 0, 0, 1};
  float outlineWidth = 0;

  Text() { raycastTarget = false; }

  const std::string& text() const { return text_; }
  // Unchanged text does nothing; new text goes into the kept string, so a label updated
  // every frame from a reused buffer does not allocate once its capacity has grown.
  void SetText(std::string_view value);
  void SetText(const char* value) { SetText(std::string_view(value)); }
  void SetText(std::string&& value);

  // The runs of the current text and fontSize; one run of the whole text with richText off.
  const std::vector<TextRun>& runs() const;
  // The text without markup.
  std::string plainText() const;

  Vector2 PreferredSize(float maxWidth = 0) const;
  static void SetMeasureHook(MeasureHook hook);
  // The estimate used without a hook: Latin characters 0.55 em wide, wide (CJK) ones 1 em,
  // lines 1.2 em (of the largest run on the line) times lineSpacing, greedy wrapping.
  static Vector2 EstimateSize(const Text& text, float maxWidth);

 private:
  std::string text_;
  mutable std::vector<TextRun> runs_;
  mutable float runsSize_ = -1;
  mutable bool runsRich_ = true;
  mutable bool runsDirty_ = true;
};

}  // namespace engine
