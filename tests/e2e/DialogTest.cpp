// The message dialog and the blocker over the composed game: touches stop at them.
#include <gtest/gtest.h>

#include "core/GameStateSO.h"
#include "e2e/GameFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/MessageMenu.h"

namespace driftline::e2e {
namespace {

class DialogTest : public GameFixture {
 protected:
  double FishHp() { return Assets().gameStateSO.FishCurrentHp().ToDouble(); }
  // The screen point at the centre of a widget's rect.
  engine::Vector2 CentreOf(const engine::Component& widget) {
    engine::UiRect r = widget.GetComponent<engine::RectTransform>()->screenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
};

TEST_F(DialogTest, AMessageTakesTheTouchesUntilItsButtonClosesIt) {
  StartGame();
  DismissTutorial();
  int confirmed = 0;
  MessageMenuData data;
  data.type = MessageType::Close;
  data.message = "Hello";
  data.confirmCallBackFunction = [&] { ++confirmed; };
  Assets().channels.openMenuWithDataEvent.Raise(Assets().menus.messageMenuID.Value, data);
  MessageMenu& dialog = *Parts().messageMenu;
  ASSERT_TRUE(dialog.gameObject().activeSelf());
  EXPECT_EQ(dialog.messageText->text(), "Hello");

  Tap();  // on the water, but the dialog's backing is on top
  EXPECT_DOUBLE_EQ(FishHp(), 10);

  Tap(CentreOf(*dialog.confirmButton));
  EXPECT_EQ(confirmed, 1);
  EXPECT_FALSE(dialog.gameObject().activeSelf());
  EXPECT_DOUBLE_EQ(FishHp(), 10);  // the button's touch was the button's
  Tap();
  EXPECT_DOUBLE_EQ(FishHp(), 8.5);
}

TEST_F(DialogTest, TheBlockerStopsTapsWhileItIsOpen) {
  StartGame();
  DismissTutorial();
  Assets().channels.openMenuEvent.Raise(Assets().menus.blockerMenuID.Value);
  Tap();
  EXPECT_DOUBLE_EQ(FishHp(), 10);
  Assets().channels.closeMenuEvent.Raise(Assets().menus.blockerMenuID.Value);
  Tap();
  EXPECT_DOUBLE_EQ(FishHp(), 8.5);
}

}  // namespace
}  // namespace driftline::e2e
