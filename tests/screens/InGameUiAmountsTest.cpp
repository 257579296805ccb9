// The HUD's amounts as the player reads them: the game notation at every boundary of its
// suffixes, and the Chinese units once the player picks them.
#include <string>
#include <vector>

#include "core/GameStateSO.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "perks/PerkCollection.h"
#include "primitives/BigDouble.h"
#include "primitives/ChannelCatalogue.h"
#include "primitives/DynamicPoolSO.h"
#include "screens/InGameUi.h"
#include "screens/ScreensFixture.h"

namespace driftline::screenstest {
namespace {

class InGameUiAmountsTest : public ScreensFixture {
 protected:
  void SetUp() override {
    ScreensFixture::SetUp();
    hud = AddInGameUi(
        *Object("InGameUi"),
        {.dynamicPoolSO = &pools, .gameStateSO = &gameState, .playerPrefSO = &profile, .perkCollection = &perks},
        channels);
    hud->localizationService = &*service;
    hud->goldText = engine::ui::CreateText(Scene(), "Gold", &hud->transform(), "");
    hud->fishHpText = engine::ui::CreateText(Scene(), "FishHp", &hud->transform(), "");
    hud->dpsText = engine::ui::CreateText(Scene(), "Dps", &hud->transform(), "");
  }

  std::string GoldShown(const BigDouble& gold) {
    profile.userModel.gold = gold;
    hud->UpdateGold();
    return std::string(hud->goldText->text());
  }

  // The number in front of the label.
  std::string FishHpShown() {
    const std::string text(hud->fishHpText->text());
    return text.substr(0, text.find(' '));
  }

  ChannelCatalogue channels;
  DynamicPoolSO pools;
  GameStateSO gameState;
  PerkCollection perks;
  InGameUi* hud = nullptr;
};

// The suffix of thousands group n, from its description alone: K, M, B, T, then A … Z,
// then the pairs BA … ZZ (no AA … AZ), then three letters from AAA.
std::string Suffix(int n) {
  static const char* units[] = {"", "K", "M", "B", "T"};
  if (n < 5) return units[n];
  if (n <= 30) return std::string(1, static_cast<char>('A' + (n - 5)));
  if (n <= 680) {
    const int pair = n - 31 + 26;  // BA is the 27th pair: B = 1, A = 0
    return {static_cast<char>('A' + pair / 26), static_cast<char>('A' + pair % 26)};
  }
  return n == 681 ? "AAA" : n == 682 ? "AAB" : "?";
}

TEST_F(InGameUiAmountsTest, TheGoldShowsTheDescribedTable) {
  struct Case {
    BigDouble gold;
    const char* shown;
  };
  const std::vector<Case> cases = {
      {0, "0"},
      {999, "999"},
      {999.994, "999.99"},
      {999.996, "1000"},
      {1000, "1K"},
      {1234.5, "1.23K"},
      {999999, "1000K"},
      {1e6, "1M"},
      {1.5e15, "1.5A"},
      {1e18, "1B"},
      {BigDouble(2.5, 93), "2.5BA"},
      {BigDouble(1, 2043), "1AAA"},
      {-5000, "-5000"},
  };
  for (const Case& c : cases) EXPECT_EQ(GoldShown(c.gold), c.shown);
}

// At every group from K to three letters, far past the largest double (1e308 is group
// 102): exactly 1000^n, one and a half of it, and the amounts just below it.
TEST_F(InGameUiAmountsTest, TheGoldShowsEverySuffixBoundary) {
  for (int n = 1; n <= 682; ++n) {
    SCOPED_TRACE(testing::Message() << "group " << n);
    EXPECT_EQ(GoldShown(BigDouble(1, 3 * n)), "1" + Suffix(n));
    EXPECT_EQ(GoldShown(BigDouble(1.5, 3 * n)), "1.5" + Suffix(n));
    EXPECT_EQ(GoldShown(BigDouble(9.9999, 3 * n - 1)), "999.99" + Suffix(n - 1));
    // 999.996 of the group below rounds to 1000 and keeps its suffix, as 999999 is 1000K.
    EXPECT_EQ(GoldShown(BigDouble(9.99996, 3 * n - 1)), "1000" + Suffix(n - 1));
  }
  EXPECT_EQ(GoldShown(BigDouble(1, 309)), "1DU");  // the first power of ten past a double
  EXPECT_EQ(GoldShown(BigDouble(4.56789, 400)), "45.68EY");
}

TEST_F(InGameUiAmountsTest, TheFishMetresAndTheDamagePerSecondShowTheSameNotation) {
  gameState.fishFullHp = BigDouble(3, 400);
  gameState.SetFishCurrentHp(BigDouble(1.25, 400));
  hud->UpdateFishHp();
  EXPECT_EQ(FishHpShown(), "12.5EY");
  profile.AddActiveDamage(BigDouble(3, 12));  // per second: a third of the last three seconds
  hud->UpdateDps();
  EXPECT_EQ(std::string(hud->dpsText->text()).substr(0, 3), "1T ");
}

TEST_F(InGameUiAmountsTest, PickingChineseUnitsRewritesEveryAmountAtOnce) {
  profile.userModel.gold = BigDouble(1.23456, 9);
  gameState.fishFullHp = BigDouble(5, 4);
  gameState.SetFishCurrentHp(BigDouble(4.5, 4));
  profile.AddActiveDamage(BigDouble(3.6, 8));
  hud->RefreshPlayerInfo();
  ASSERT_EQ(std::string(hud->goldText->text()), "1.23B");
  ASSERT_EQ(FishHpShown(), "45K");

  profile.SetNumberStyle(NumberStyle::ChineseUnits);
  channels.updateNumberStyleEvent.Raise();
  EXPECT_EQ(std::string(hud->goldText->text()), "12.35亿");
  EXPECT_EQ(FishHpShown(), "4.5万");
  EXPECT_EQ(std::string(hud->dpsText->text()).substr(0, std::string("1.2亿").size()), "1.2亿");

  // Traditional Chinese writes its own characters; the language change alone rewrites them.
  profile.SetLanguage("ZH_TW");
  hud->UpdateLocalization();
  EXPECT_EQ(std::string(hud->goldText->text()), "12.35億");
  EXPECT_EQ(FishHpShown(), "4.5萬");
}

}  // namespace
}  // namespace driftline::screenstest
