/*
 * Checks which part of a rect an image draws for a given type, fill direction, origin and amount,
 * by asking FilledRect directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Image.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiWorld.h"

namespace {

using engine::Image;
using engine::UiRect;

TEST(ImageTest, FilledImagesDrawTheirShareFromTheOrigin) {
  struct Case {
    const char* name;
    Image::Type type;
    Image::FillMethod method;
    Image::FillOrigin origin;
    float amount;
    UiRect drawn;  // of the rect (100, 200, 400, 50)
  };
  using T = Image::Type;
  using M = Image::FillMethod;
  using O = Image::FillOrigin;
  // The share is cut from the side opposite the origin. The right quarter starts at 100 + 400 *
  // 0.75 = 400, and the top 0.4 starts at 200 + 50 * 0.6 = 230 and is 20 high.
  const Case cases[] = {
      {"simple ignores the amount", T::Simple, M::Horizontal, O::Start, 0.25f, {100, 200, 400, 50}},
      {"left quarter", T::Filled, M::Horizontal, O::Start, 0.25f, {100, 200, 100, 50}},
      {"right quarter", T::Filled, M::Horizontal, O::End, 0.25f, {400, 200, 100, 50}},
      {"bottom part", T::Filled, M::Vertical, O::Start, 0.4f, {100, 200, 400, 20}},
      {"top part", T::Filled, M::Vertical, O::End, 0.4f, {100, 230, 400, 20}},
      {"over 1 is full", T::Filled, M::Horizontal, O::Start, 1.5f, {100, 200, 400, 50}},
      {"NaN is empty", T::Filled, M::Horizontal, O::Start, std::nanf(""), {100, 200, 0, 50}},
  };
  uitest::UiWorld w;
  Image* image = engine::ui::CreateImage(w.scene(), "Meter", w.root());
  // One image serves all cases, so each case sets every field that matters and takes nothing over
  // from the one before.
  for (const Case& c : cases) {
    image->type = c.type;
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->SetFillAmount(c.amount);
    UiRect r = image->FilledRect({100, 200, 400, 50});
    EXPECT_FLOAT_EQ(c.drawn.x, r.x) << c.name;
    EXPECT_FLOAT_EQ(c.drawn.y, r.y) << c.name;
    EXPECT_FLOAT_EQ(c.drawn.width, r.width) << c.name;
    EXPECT_FLOAT_EQ(c.drawn.height, r.height) << c.name;
  }
}

}  // namespace
