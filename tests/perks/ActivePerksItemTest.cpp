/*
 * Tests the countdown label of an active perk against a clock that moves only when told to.
 * Refresh sets the end time, and each later frame rewrites the label or hides the object. Step
 * keeps the clock and the engine's frames together, and the last test covers copies made from the
 * template.
 */
#include "perks/ActivePerksItem.h"

#include <gtest/gtest.h>

#include "core/PerkModel.h"
#include "engine/frame/Engine.h"
#include "engine/render/Sprite.h"
#include "engine/runtime/Clock.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace driftline {
namespace {

using engine::DateTime;
using engine::DateTimeKind;

class ActivePerksItemTest : public ::testing::Test {
 protected:
  // The order of these members matters: the clock must exist before it is installed, and the
  // engine before the item is created in its scene.
  engine::TestClock clock{DateTime::FromParts(2021, 5, 1, 9, 0, 0, DateTimeKind::Utc), 0};
  engine::ScopedClock scopedClock{clock};
  engine::Engine engine;
  ActivePerksItem* item = ActivePerksItem::CreateTemplate(engine.scene());
  PerkModel perk;

  void Step(double seconds) {
    // The clock moves first, so the frame already sees the new time.
    clock.AdvanceSeconds(seconds);
    engine.Frame(seconds);
  }
  const std::string& Label() const { return item->durationText->text(); }
  bool Shown() const { return item->gameObject().activeSelf(); }
};

TEST_F(ActivePerksItemTest, CountsDownInWholeSecondsAndHidesOneSecondAfterTheEnd) {
  // Fractions are cut, not rounded: 65.5 s shows 01:05, and so does 65.1 s after the next step.
  item->Refresh(clock.Now().AddSeconds(65.5));
  EXPECT_EQ(Label(), "01:05");
  Step(0.4);
  EXPECT_EQ(Label(), "01:05");
  Step(0.2);  // 64.9 s left
  EXPECT_EQ(Label(), "01:04");
  Step(60);
  EXPECT_EQ(Label(), "4s");
  Step(4.8);  // 0.1 s left
  EXPECT_EQ(Label(), "0s");
  Step(0.5);  // 0.4 s past the end: still zero
  EXPECT_TRUE(Shown());
  EXPECT_EQ(Label(), "0s");
  Step(0.7);  // 1.1 s past the end
  EXPECT_FALSE(Shown());
}

TEST_F(ActivePerksItemTest, AnEndAlreadyPastHidesAtOnceAndNoEndHidesOnTheNextFrame) {
  item->Refresh(clock.Now().AddSeconds(-1.5));
  EXPECT_FALSE(Shown());

  // Switched on again by hand, since the Refresh above hid the item; a default DateTime stands for
  // no end.
  item->gameObject().SetActive(true);
  item->endTime = DateTime();
  Step(0.02);
  EXPECT_FALSE(Shown());
}

TEST_F(ActivePerksItemTest, InitShowsThePerksPictureAndCopiesPointAtTheirOwnWidgets) {
  const engine::Sprite picture("perk_active", "ui/icon_gold.svg", {96, 96});
  perk.activeIcon = &picture;
  item->gameObject().SetActive(false);  // a template waits switched off
  ActivePerksItem* copy = engine.scene().Instantiate(*item);
  ASSERT_NE(copy, nullptr);
  // Instantiate must redirect the widget pointers into the copy; otherwise every copy would write
  // to the template's icon and label.
  EXPECT_NE(copy->activeIcon, item->activeIcon);
  EXPECT_NE(copy->durationText, item->durationText);
  EXPECT_EQ(&copy->activeIcon->gameObject().transform().parent()->gameObject(), &copy->gameObject());

  copy->gameObject().SetActive(true);
  copy->Init(perk);
  EXPECT_EQ(copy->perkModel, &perk);
  EXPECT_EQ(copy->activeIcon->sprite, &picture);
  EXPECT_EQ(item->activeIcon->sprite, nullptr);
  copy->Refresh(clock.Now().AddSeconds(30));
  EXPECT_EQ(copy->durationText->text(), "30s");
}

}  // namespace
}  // namespace driftline
