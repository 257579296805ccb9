/*
 * Works out which part of a filled image is drawn, first in texture coordinates and then scaled
 * onto the rect.
 */
#include "engine/ui/Image.h"

#include <cmath>

namespace engine {

void Image::SetFillAmount(float amount) {
  fillAmount_ = std::isnan(amount) ? 0 : (amount < 0 ? 0 : (amount > 1 ? 1 : amount));
}

UiRect Image::FilledRect(const UiRect& r) const {
  UiRect uv = FilledUv();
  return {r.x + uv.x * r.width, r.y + uv.y * r.height, uv.width * r.width, uv.height * r.height};
}

UiRect Image::FilledUv() const {
  if (type == Type::Simple) return {0, 0, 1, 1};
  float f = fillAmount_;
  bool fromEnd = fillOrigin == FillOrigin::End;
  // A fill of 0.25 from End gives x 0.75 and width 0.25.
  if (fillMethod == FillMethod::Horizontal) return {fromEnd ? 1 - f : 0, 0, f, 1};
  return {0, fromEnd ? 1 - f : 0, 1, f};
}

}  // namespace engine
