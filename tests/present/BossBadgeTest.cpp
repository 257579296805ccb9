// The boss badge in the composed game, measured with the real fonts: its text stays clear of
// the two stars of its art in every language.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/GameScene.h"
#include "e2e/GameFixture.h"
#include "engine/render/sdl/TextSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "screens/InGameUi.h"
#include "localization/LocalizationService.h"

namespace driftline::e2e {
namespace {

// The stars of ui/stage_badge_boss.svg, as fractions of its 256-pixel width.
constexpr float LEFT_STAR_RIGHT_EDGE = 47.1f / 256;
constexpr float RIGHT_STAR_LEFT_EDGE = 208.9f / 256;

class BossBadgeTest : public GameFixture {
 protected:
  std::shared_ptr<engine::TextSystem> fonts = engine::TextSystem::Acquire();
};

TEST_F(BossBadgeTest, TheTextNeverCoversTheStars) {
  StartGame();
  DismissTutorial();
  User().stage = 9;  // the first boss
  User().unlocked_stage = 9;
  Parts().gameScene->InitStage();
  Step(1);
  InGameUi& hud = *Parts().inGameUi;
  ASSERT_TRUE(hud.bossAlert->activeInHierarchy());
  auto* alert = hud.bossAlert->GetComponent<engine::Text>();
  engine::UiRect badge = engine::CanvasRectOf(hud.stageTextBg->gameObject());
  float leftStar = badge.x + badge.width * LEFT_STAR_RIGHT_EDGE;
  float rightStar = badge.x + badge.width * RIGHT_STAR_LEFT_EDGE;

  struct Case {
    const char* language;
    const char* text;
  } cases[] = {{"EN", "BOSS FISH!"}, {"ZH_CN", "首领鱼来袭！"}, {"ZH_TW", "首領魚來襲！"}};
  for (const Case& c : cases) {
    Assets().localization->SetLocalization(c.language);
    Assets().channels.updateLocaleEvent.Raise();
    Step(1);
    ASSERT_EQ(alert->text(), c.text) << c.language;
    engine::UiRect area = engine::CanvasRectOf(alert->gameObject());
    engine::Vector2 size = alert->PreferredSize();
    ASSERT_GT(size.x, 0) << c.language;
    float left = area.center().x - size.x / 2;  // centred in its rect
    float right = area.center().x + size.x / 2;
    EXPECT_GE(left, leftStar) << c.language << ": the text starts on the left star";
    EXPECT_LE(right, rightStar) << c.language << ": the text runs onto the right star";
    EXPECT_LE(size.x, area.width) << c.language << ": the text is wider than its place";
    EXPECT_LE(size.y, badge.height) << c.language;
  }
}

}  // namespace
}  // namespace driftline::e2e
