/*
 * Checks the widgets that change a text's font and an image's sprite with the current language.
 * One test calls UpdateLocalization by hand after each switch and covers a language without its
 * own font or picture; the other relies on activation alone to refresh the font. Both work on the
 * fixture's service, and the widgets sit on the same object as the parts they change.
 */
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/LocaleImage.h"
#include "screens/LocaleText.h"
#include "screens/ScreensFixture.h"

namespace driftline::screenstest {
namespace {

class LocaleWidgetsTest : public ScreensFixture {};

TEST_F(LocaleWidgetsTest, FontAndPictureFollowTheLanguage) {
  engine::Sprite en("en", "en.svg", {10, 10}), zhCN("zhCN", "zhCN.svg", {10, 10}), zhTW("zhTW", "zhTW.svg", {10, 10});
  engine::GameObject* title = Object("Title");
  auto* text = title->AddComponent<engine::Text>();
  auto* localeText = title->AddComponent<LocaleText>();
  // No textLabel is set here, unlike in the next test, so the font can change only if the widget
  // reaches the Text beside it.
  localeText->localization = &*service;
  auto* image = title->AddComponent<engine::Image>();
  auto* localeImage = title->AddComponent<LocaleImage>();
  localeImage->localization = &*service;
  localeImage->enSprite = &en;
  localeImage->zhCNSprite = &zhCN;
  localeImage->zhTWSprite = &zhTW;

  struct Case {
    const char* code;
    engine::FontFamily font;
    const engine::Sprite* picture;
  } cases[] = {
      {"ZH_CN", engine::FontFamily::Chinese, &zhCN},
      {"EN", engine::FontFamily::Latin, &en},
      {"ZH_TW", engine::FontFamily::Chinese, &zhTW},
      // A language outside the three: the English font, the simplified Chinese picture.
      {"FR", engine::FontFamily::Latin, &zhCN},
  };
  // Neighbouring rows differ in both font and picture, so a widget that kept its previous state
  // would fail at the next row.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    service->SetLocalization(c.code);
    // Stops here if the switch was refused, as the checks below would then judge the wrong
    // language.
    ASSERT_EQ(service->Localization(), c.code);
    localeText->UpdateLocalization();
    localeImage->UpdateLocalization();
    EXPECT_EQ(text->fontFamily, c.font);
    EXPECT_EQ(image->sprite, c.picture);
  }
}

TEST_F(LocaleWidgetsTest, SwitchingOnRefreshes) {
  // Languages change while a screen is closed; it must look right when it opens.
  engine::GameObject* title = Object("Title");
  auto* text = title->AddComponent<engine::Text>();
  auto* localeText = title->AddComponent<LocaleText>();
  localeText->textLabel = text;
  localeText->localization = &*service;
  title->SetActive(false);
  service->SetLocalization("ZH_TW");
  EXPECT_EQ(text->fontFamily, engine::FontFamily::Latin);
  // No frame runs and no update is called, so activation itself must bring the font from Latin to
  // Chinese.
  title->SetActive(true);
  EXPECT_EQ(text->fontFamily, engine::FontFamily::Chinese);
}

}  // namespace
}  // namespace driftline::screenstest
