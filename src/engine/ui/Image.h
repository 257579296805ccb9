#pragma once
#include "engine/ui/Widget.h"

namespace engine {

class Sprite;

// A sprite (or, without one, a flat rectangle of its colour) stretched over the rect.
// Filled images draw only a part, for meters and countdown bars:
//   fillMethod Horizontal  the left (origin Start) or right (End) fillAmount of the width
//   fillMethod Vertical    the bottom (Start) or top (End) fillAmount of the height
class Image : public ComponentOf<Image, Widget> {
 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical };
  enum class FillOrigin { Start, End };  // left / bottom, right / top

  const Sprite* sprite = nullptr;  // not owned
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  FillOrigin fillOrigin = FillOrigin::Start;
  bool preserveAspect = false;  // renderer hint: fit the sprite inside the rect

  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1; NaN counts as 0.
  void SetFillAmount(float amount);

  // The drawn part of a rect (the whole rect for Simple images), and the matching part of
  // the sprite in 0..1 texture coordinates (v up, like the rect).
  UiRect FilledRect(const UiRect& rect) const;
  UiRect FilledUv() const;

 private:
  float fillAmount_ = 1;
};

}  // namespace engine
