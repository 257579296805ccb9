/*
 * Builds the settings, tutorial and area transition screens on a canvas of their own, then has the
 * store, upgrade and encyclopedia builders add theirs. Each screen here follows one path: a
 * full-screen root, the menu component, the widgets whose listeners call that menu, the channels
 * and data from Assets, and last the registration with the menu manager. Buttons on the HUD open
 * menus by raising the menu's ID on the open-menu channel. BuildScreens ends with a sweep that
 * makes each text in the scene follow the language, so it has to run after the texts exist.
 */
#include "game/ScreensBuilder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Animator.h"
#include "engine/render/AnimatorController.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/MenuManager.h"
#include "game/Assets.h"
#include "game/EncyclopediaBuilder.h"
#include "game/Game.h"
#include "game/ScreenKit.h"
#include "game/StoreBuilder.h"
#include "game/Theme.h"
#include "game/UpgradeScreensBuilder.h"
#include "primitives/Listen.h"
#include "screens/AreaTransitionMenu.h"
#include "screens/InGameUi.h"
#include "screens/KeyBoundText.h"
#include "screens/LocaleText.h"
#include "screens/SettingsMenu.h"
#include "screens/ToggleImageButton.h"
#include "screens/TutorialMenu.h"

namespace driftline {

namespace ui = engine::ui;
using engine::Vector2;

namespace {

using kit::Dim;
using kit::FullScreen;
using kit::PinAt;
using kit::Register;

// Above the HUD (0), under the message dialog (10) and the blocker (20).
constexpr int SCREENS_SORT_ORDER = 5;
constexpr engine::Color INK = theme::INK;
constexpr engine::Color LIGHT = theme::LIGHT;
constexpr const char* CHANGE_AREA = "ChangeArea";

// The transition: the banner slides in, holds, and fades out; its end changes the area.
constexpr float TRANSITION_SECONDS = 1.5f;
constexpr float SLIDE_IN_SECONDS = 0.35f;
// Between the slide and the fade the banner stands still from 0.35 s to 1.5 - 0.4 = 1.1 s, which
// leaves 0.75 s to read it. The two phases must not add up to more than TRANSITION_SECONDS, or the
// fade starts before the slide has ended.
constexpr float FADE_OUT_SECONDS = 0.4f;
// How far left of its resting place the banner starts. It is 1120 wide and rests centred, so its
// right edge begins at -1242 + 560 = -682 from the middle of the screen.
constexpr float SLIDE_DISTANCE = 1242;

// Fills its parent, unlike kit::Label, which pins a box of a given size. Callers therefore first
// make a sized rect and pass that as the parent.
engine::Text* Label(engine::Scene& scene, const char* name, engine::Transform* parent, float fontSize,
                    engine::Color color, engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) {
  engine::Text* text = ui::CreateText(scene, name, parent, "", fontSize);
  text->color = color;
  text->alignment = alignment;
  ui::RectOf(text->transform())->Stretch();
  return text;
}

// A label that shows a key's text in the current language.
engine::Text* KeyLabel(engine::Scene& scene, const char* name, engine::Transform* parent, const char* key,
                       float fontSize, engine::Color color,
                       engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) {
  engine::Text* text = Label(scene, name, parent, fontSize, color, alignment);
  auto* bound = text->gameObject().AddComponent<KeyBoundText>();
  bound->textLabel = text;
  bound->key = key;
  return text;
}

// Takes null so that callers can pass the result of a component lookup directly. Each call adds
// another KeyBoundText, so bind a text only once.
void BindKey(engine::Text* text, const char* key) {
  if (text == nullptr) return;
  auto* bound = text->gameObject().AddComponent<KeyBoundText>();
  bound->textLabel = text;
  bound->key = key;
}

engine::Button* IconButton(engine::Scene& scene, const char* name, engine::Transform* parent, Assets& assets,
                           const char* icon) {
  engine::Button* button = ui::CreateButton(scene, name, parent, "");
  if (auto* image = button->GetComponent<engine::Image>()) {
    image->sprite = assets.SpriteAt(icon);
    image->preserveAspect = true;
  }
  return button;
}

engine::Image* Panel(engine::Scene& scene, engine::Transform* parent, Assets& assets, Vector2 size, Vector2 at) {
  engine::Image* panel = ui::CreateImage(scene, "Panel", parent, engine::Color::White(),
                                         assets.SpriteAt("ui/panel.svg"));
  PinAt(ui::RectOf(panel->transform()), {0.5f, 0.5f}, size, at);
  return panel;
}

// ---- settings ----

engine::RectTransform* Row(engine::Scene& scene, const char* name, engine::Transform* panel, float y,
                           const char* captionKey, float captionWidth = 380) {
  // The row hangs by its top edge from the top of the panel, with y negative downwards. Rows are
  // 200 tall and BuildSettings places them 200 apart, so they touch without overlapping; the last,
  // at -830, ends at -1030 inside a panel 1140 tall.
  engine::RectTransform* row = ui::CreateUiObject(scene, name, panel);
  row->Pin({0.5f, 1}, {0.5f, 1}, {840, 200}, {0, y});
  engine::RectTransform* caption = ui::CreateUiObject(scene, "Caption", &row->transform());
  caption->Pin({0, 0.5f}, {0, 0.5f}, {captionWidth, 200});
  KeyLabel(scene, "CaptionText", &caption->transform(), captionKey, 60, INK, engine::TextAnchor::MiddleLeft);
  return row;
}

// A square button showing one of two icons.
ToggleImageButton* IconToggle(engine::Scene& scene, engine::Transform* row, Assets& assets, const char* name,
                              const char* onFile, const char* offFile) {
  engine::Button* button = ui::CreateButton(scene, name, row, "");
  PinAt(ui::RectOf(button->transform()), {1, 0.5f}, {200, 180});
  if (auto* image = button->GetComponent<engine::Image>()) image->sprite = assets.SpriteAt("ui/button_enabled.svg");
  auto* toggle = button->gameObject().AddComponent<ToggleImageButton>();
  auto icon = [&](const char* name, const char* file) {
    engine::Image* image = ui::CreateImage(scene, name, &button->transform(), engine::Color::White(),
                                           assets.SpriteAt(file));
    PinAt(ui::RectOf(image->transform()), {0.5f, 0.5f}, {120, 120});
    // The icons lie over the button, so they must let touches through to it.
    image->raycastTarget = false;
    image->preserveAspect = true;
    return &image->gameObject();
  };
  // Both icons are left active here; the toggle holds the two objects so that it can switch
  // between them.
  toggle->onIcon = icon("On", onFile);
  toggle->offIcon = icon("Off", offFile);
  return toggle;
}

// The listener holds the menu by reference, so the menu must live as long as the button can be
// clicked. BuildSettings puts both under the same root.
ToggleImageButton* SoundToggle(engine::Scene& scene, engine::Transform* row, Assets& assets, SettingsMenu& menu) {
  ToggleImageButton* toggle = IconToggle(scene, row, assets, "ToggleSfxButton", "ui/icon_sound_on.svg",
                                         "ui/icon_sound_off.svg");
  toggle->GetComponent<engine::Button>()->onClick.AddListener([&menu] { menu.OnToggleSoundClick(); });
  return toggle;
}

ToggleImageButton* BatterySaverToggle(engine::Scene& scene, engine::Transform* row, Assets& assets,
                                      SettingsMenu& menu) {
  ToggleImageButton* toggle = IconToggle(scene, row, assets, "ToggleBatterySaverButton", "ui/icon_battery_on.svg",
                                         "ui/icon_battery_off.svg");
  toggle->GetComponent<engine::Button>()->onClick.AddListener([&menu] { menu.OnToggleBatterySaverClick(); });
  return toggle;
}

engine::Dropdown* LanguageDropdown(engine::Scene& scene, engine::Transform* row, Assets& assets, SettingsMenu& menu) {
  engine::Dropdown* dropdown = ui::CreateDropdown(scene, "LanguageDropdown", row);
  PinAt(ui::RectOf(dropdown->transform()), {1, 0.5f}, {440, 140});
  if (auto* frame = dropdown->GetComponent<engine::Image>()) frame->sprite = assets.SpriteAt("ui/button_enabled.svg");
  if (dropdown->captionText != nullptr) {
    dropdown->captionText->fontSize = 54;
    dropdown->captionText->color = theme::GREEN_BUTTON_INK;
    dropdown->captionText->alignment = engine::TextAnchor::MiddleCenter;
  }
  dropdown->itemHeight = 130;
  dropdown->itemFontSize = 54;
  // Each language named in its own words, in the order of the menu's languageList.
  dropdown->AddOptions(std::vector<std::string>{"English", "繁體中文", "简体中文"});
  // Passes on the index of the chosen option, not its text. Reordering or inserting names above
  // without the same change to languageList would select the wrong language.
  dropdown->onValueChanged.AddListener([&menu](int value) { menu.OnLocaleButtonValueChanged(value); });
  return dropdown;
}

// Adds no options here, unlike LanguageDropdown: it sets only the look and the listener, and the
// menu receives the dropdown through numberStyleDropdown.
engine::Dropdown* NumberStyleDropdown(engine::Scene& scene, engine::Transform* row, Assets& assets,
                                      SettingsMenu& menu) {
  engine::Dropdown* dropdown = ui::CreateDropdown(scene, "NumberStyleDropdown", row);
  PinAt(ui::RectOf(dropdown->transform()), {1, 0.5f}, {480, 140});
  if (auto* frame = dropdown->GetComponent<engine::Image>()) frame->sprite = assets.SpriteAt("ui/button_enabled.svg");
  if (dropdown->captionText != nullptr) {
    dropdown->captionText->fontSize = 42;
    dropdown->captionText->color = theme::GREEN_BUTTON_INK;
    dropdown->captionText->alignment = engine::TextAnchor::MiddleCenter;
    ui::RectOf(dropdown->captionText->transform())->Stretch(10, 70);  // clear of the arrow
  }
  dropdown->itemHeight = 130;
  dropdown->itemFontSize = 48;
  dropdown->onValueChanged.AddListener([&menu](int value) { menu.OnNumberStyleValueChanged(value); });
  return dropdown;
}

// The menu component is added before the rows because their listeners capture it. It is registered
// last, once its widgets, data and channels are all set.
SettingsMenu* BuildSettings(engine::Scene& scene, engine::Transform* canvas, Assets& assets, MenuManager& manager) {
  engine::RectTransform* root = FullScreen(scene, "SettingsMenu", canvas);
  Dim(scene, &root->transform(), 0.5f);
  engine::Image* panel = Panel(scene, &root->transform(), assets, {1000, 1140}, {0, 80});
  auto* menu = root->gameObject().AddComponent<SettingsMenu>();

  engine::Image* icon = ui::CreateImage(scene, "SettingsIcon", &panel->transform(), engine::Color::White(),
                                        assets.SpriteAt("ui/icon_settings.svg"));
  // Icon and title are pinned by their centres, both 115 below the panel's top, so they line up
  // despite their different heights. The icon's right edge is at -220 + 55 = -165 and the title's
  // left edge at 60 - 210 = -150, which leaves a gap of 15.
  ui::RectOf(icon->transform())->Pin({0.5f, 1}, {0.5f, 0.5f}, {110, 110}, {-220, -115});
  icon->raycastTarget = false;
  engine::RectTransform* title = ui::CreateUiObject(scene, "Title", &panel->transform());
  title->Pin({0.5f, 1}, {0.5f, 0.5f}, {420, 130}, {60, -115});
  KeyLabel(scene, "TitleText", &title->transform(), "Settings", 80, INK);

  engine::Button* close = IconButton(scene, "CloseButton", &panel->transform(), assets, "ui/icon_close.svg");
  // Spans 40 to 170 below the panel's top, which keeps it above the first row at 230.
  PinAt(ui::RectOf(close->transform()), {1, 1}, {130, 130}, {-40, -40});
  close->onClick.AddListener([menu] { menu->CloseMenu(); });

  engine::RectTransform* sound = Row(scene, "SoundRow", &panel->transform(), -230, "Sound");
  menu->toggleSfxButton = SoundToggle(scene, &sound->transform(), assets, *menu);
  engine::RectTransform* saver = Row(scene, "BatterySaverRow", &panel->transform(), -430, "Battery Saver", 600);
  menu->toggleBatterySaverButton = BatterySaverToggle(scene, &saver->transform(), assets, *menu);
  engine::RectTransform* language = Row(scene, "LanguageRow", &panel->transform(), -630, "Language");
  menu->languageDropdown = LanguageDropdown(scene, &language->transform(), assets, *menu);
  engine::RectTransform* numbers = Row(scene, "NumberStyleRow", &panel->transform(), -830, "Number Style");
  menu->numberStyleDropdown = NumberStyleDropdown(scene, &numbers->transform(), assets, *menu);

  // The menu keeps addresses of members of assets, so assets must outlive the screen.
  menu->playerPrefSO = &assets.playerPrefSO;
  menu->localization = assets.localization;
  menu->updateLocaleEvent = &assets.channels.updateLocaleEvent;
  menu->updateNumberStyleEvent = &assets.channels.updateNumberStyleEvent;
  menu->updateSfxVolumeEvent = &assets.channels.updateSfxVolumeEvent;
  menu->updateBgmVolumeEvent = &assets.channels.updateBgmVolumeEvent;
  menu->SetCanCloseWithAndroidBackButton(true);
  Register(*menu, assets.menus.settingsMenuID, assets, manager);
  return menu;
}

// ---- tutorial ----

TutorialMenu* BuildTutorial(engine::Scene& scene, engine::Transform* canvas, Assets& assets, MenuManager& manager) {
  engine::RectTransform* root = FullScreen(scene, "TutorialMenu", canvas);
  auto* menu = root->gameObject().AddComponent<TutorialMenu>();
  // The whole screen is the close control: the tap that dismisses it lands on the tutorial,
  // so it pulls no line.
  engine::Image* shade = Dim(scene, &root->transform(), 0.3f);
  auto* dismiss = shade->gameObject().AddComponent<engine::Button>();
  dismiss->onClick.AddListener([menu] { menu->CloseMenu(); });

  engine::Image* panel = Panel(scene, &root->transform(), assets, {1060, 640}, {0, -520});
  // The panel is drawn over the shade and is not its child. If it took touches, a tap on it would
  // stop there and never reach the shade's button.
  panel->raycastTarget = false;
  engine::Image* icon = ui::CreateImage(scene, "TapIcon", &panel->transform(), engine::Color::White(),
                                        assets.SpriteAt("ui/icon_upgrade.svg"));
  PinAt(ui::RectOf(icon->transform()), {0.5f, 1}, {120, 120}, {0, -30});
  icon->raycastTarget = false;
  engine::RectTransform* body = ui::CreateUiObject(scene, "Description", &panel->transform());
  // The insets of 170 and 150 keep the description clear of its neighbours: the icon ends 30 + 120
  // = 150 below the top edge, and the hint ends 45 + 90 = 135 above the bottom one.
  body->Stretch(70, 70, 170, 150);
  KeyLabel(scene, "DescriptionText", &body->transform(), "Tutorial Description", 54, INK);
  engine::RectTransform* hint = ui::CreateUiObject(scene, "Hint", &panel->transform());
  hint->Pin({0.5f, 0}, {0.5f, 0}, {900, 90}, {0, 45});
  engine::Text* hintText = KeyLabel(scene, "HintText", &hint->transform(), "Tap To Continue", 44, theme::HINT_INK);
  hintText->wrap = false;

  menu->playerPrefSO = &assets.playerPrefSO;
  menu->SetCanCloseWithAndroidBackButton(true);
  Register(*menu, assets.menus.tutorialMenuID, assets, manager);
  return menu;
}

// ---- area transition ----

const engine::AnimatorController& TransitionAnimation() {
  // Built on the first call and then shared. Being static, it stays valid for the rest of the
  // program, which matters because the animator is given its address.
  static const engine::AnimatorController controller = [] {
    engine::AnimatorController c;
    engine::AnimationClip& clip = c.AddClip(engine::AnimationClip("Announce", TRANSITION_SECONDS));
    // The event sits on the clip's last moment, when the fade has reached zero, so the area
    // changes with the banner already invisible.
    clip.AddEvent(TRANSITION_SECONDS, CHANGE_AREA);
    c.defaultClip = "Announce";
    return c;
  }();
  return controller;
}

// Poses the banner from the transition clip's time: UI rects are not transforms the clip
// can key, so the clip keeps the time and this turns it into the slide and the fade.
class TransitionBannerPose : public engine::ComponentOf<TransitionBannerPose> {
 public:
  engine::Animator* animator = nullptr;
  engine::RectTransform* banner = nullptr;
  // Runs in parallel with fullColors: Pose uses the same index for both, so the two must have
  // equal length and order.
  std::vector<engine::Widget*> faded;  // with their full colours in fullColors
  std::vector<engine::Color> fullColors;
  engine::Image* dim = nullptr;
  // The strongest alpha the dim layer reaches. It is kept here because Pose overwrites the layer's
  // own alpha on each call.
  float dimAlpha = 0.3f;

  // Sets position and colours from the time alone, with no memory of earlier calls, so any t may
  // be posed in any order; the clamps hold the end poses outside the clip's range. At t = 0.175,
  // in is 0.5, eased is 1 - 0.125 = 0.875 and the banner stands at x = -1242 * 0.125 = -155.25. At
  // t = 1.3, out is 0.5, so alpha is 0.5 and the banner has drifted 80 to the right.
  void Pose(float t) {
    float in = std::clamp(t / SLIDE_IN_SECONDS, 0.0f, 1.0f);
    // A cubic ease-out: the banner enters fast and slows down as it reaches its place.
    float eased = 1 - (1 - in) * (1 - in) * (1 - in);
    float out = std::clamp((t - (TRANSITION_SECONDS - FADE_OUT_SECONDS)) / FADE_OUT_SECONDS, 0.0f, 1.0f);
    float alpha = eased * (1 - out);
    if (banner != nullptr) banner->anchoredPosition.x = -SLIDE_DISTANCE * (1 - eased) + 160 * out;
    // Scales the stored colours, not the current ones. Multiplying the current alpha would
    // compound from frame to frame, and a widget that had once reached zero could never come back.
    for (std::size_t i = 0; i < faded.size(); ++i) faded[i]->color = fullColors[i].WithAlpha(fullColors[i].a * alpha);
    if (dim != nullptr) dim->color = dim->color.WithAlpha(dimAlpha * alpha);
  }

  // Points a clone's references at the cloned objects; without this the copy would go on moving
  // the original's banner. A new pointer field has to be added here as well, while fullColors and
  // dimAlpha are plain values and need no remapping.
  void RemapReferences(const engine::CloneMap& map) override {
    map.Remap(animator);
    map.Remap(banner);
    map.Remap(faded);
    map.Remap(dim);
  }

 protected:
  // Puts the banner at its start, fully transparent and shifted left, so the colours it was built
  // with do not show before the first LateUpdate.
  void OnEnable() override { Pose(0); }
  // Reads the animator's clip time instead of counting its own, so the fade stays in step with the
  // clip event that changes the area.
  void LateUpdate() override {
    if (animator != nullptr) Pose(animator->clipTime());
  }
};

// Puts the menu, the animator and the pose component on one root. The clip drives both halves of
// the transition: its time moves the banner through the pose, and its closing event calls
// ChangeArea on the menu.
AreaTransitionMenu* BuildAreaTransition(engine::Scene& scene, engine::Transform* canvas, Assets& assets,
                                        MenuManager& manager) {
  engine::RectTransform* root = FullScreen(scene, "AreaTransitionMenu", canvas);
  auto* menu = root->gameObject().AddComponent<AreaTransitionMenu>();
  // Touches wait while the location changes.
  engine::Image* dim = Dim(scene, &root->transform(), 0);

  engine::Image* banner = ui::CreateImage(scene, "Banner", &root->transform(), theme::AREA_BANNER_TINT,
                                          assets.SpriteAt("ui/panel.svg"));
  PinAt(ui::RectOf(banner->transform()), {0.5f, 0.5f}, {1120, 300}, {0, 420});
  banner->raycastTarget = false;
  engine::RectTransform* captionArea = ui::CreateUiObject(scene, "Caption", &banner->transform());
  captionArea->Pin({0.5f, 1}, {0.5f, 1}, {1000, 90}, {0, -24});
  engine::Text* caption = KeyLabel(scene, "CaptionText", &captionArea->transform(), "Now Fishing At", 50,
                                   theme::CAPTION_LIGHT);
  caption->wrap = false;
  engine::RectTransform* nameArea = ui::CreateUiObject(scene, "LocationName", &banner->transform());
  nameArea->Stretch(40, 40, 100, 24);
  menu->locationText = Label(scene, "LocationText", &nameArea->transform(), 104, LIGHT);
  menu->locationText->wrap = false;

  // The event is bound by name, so the name here must match the one added to the clip; both use
  // CHANGE_AREA.
  menu->animator = root->gameObject().AddComponent<engine::Animator>(&TransitionAnimation());
  menu->animator->BindEvent(CHANGE_AREA, menu, &AreaTransitionMenu::ChangeArea);
  auto* pose = root->gameObject().AddComponent<TransitionBannerPose>();
  pose->animator = menu->animator;
  pose->banner = ui::RectOf(banner->transform());
  pose->faded = {banner, caption, menu->locationText};
  // Read while the widgets still have the colours they were built with; after a pose the alphas
  // would already be scaled down. A pose run before these fields are set changes nothing, since
  // the pointers are null and the list is empty.
  pose->fullColors = {banner->color, caption->color, menu->locationText->color};
  pose->dim = dim;

  menu->gameStateSO = &assets.gameStateSO;
  menu->localization = assets.localization;
  menu->areaTransitionFinishedEvent = &assets.channels.areaTransitionFinishedEvent;
  Register(*menu, assets.menus.areaTransitionMenuID, assets, manager);
  return menu;
}

// ---- the HUD ----

void BuildSettingsButton(engine::Scene& scene, InGameUi& hud, Assets& assets) {
  engine::Button* button = IconButton(scene, "SettingsButton", &hud.transform(), assets, "ui/icon_settings.svg");
  PinAt(ui::RectOf(button->transform()), {0, 1}, {120, 120}, {36, -205});
  ui::RectOf(button->transform())->pivot = {0, 1};
  // The listener copies two pointers into assets, not the ID's text, so Value is read at the
  // moment of the click.
  StringGameEvent* openMenu = &assets.channels.openMenuEvent;
  const StringVariable* id = &assets.menus.settingsMenuID;
  button->onClick.AddListener([openMenu, id] { openMenu->Raise(id->Value); });
}

// The HUD's fixed labels, in the current language.
void BindHudLabels(const SceneParts& parts) {
  // Each HUD part is optional, and a missing one only skips its own label. The boss alert carries
  // its text on the object itself, while the buttons and the loading object have it on a child.
  if (InGameUi* hud = parts.inGameUi) {
    if (hud->bossAlert != nullptr) BindKey(hud->bossAlert->GetComponent<engine::Text>(), "Boss Alert");
    if (hud->bossStageButton != nullptr)
      BindKey(hud->bossStageButton->GetComponentInChildren<engine::Text>(true), "Fight Boss");
    if (hud->leaveBossStageButton != nullptr) {
      BindKey(hud->leaveBossStageButton->GetComponentInChildren<engine::Text>(true), "Leave Boss");
    }
  }
  if (parts.loadingText != nullptr) BindKey(parts.loadingText->GetComponentInChildren<engine::Text>(true), "Loading");
}

void FollowLanguageEverywhere(engine::Scene& scene, Assets& assets) {
  // Collects the texts before touching them: FollowLanguage adds components to the scene, which
  // could invalidate the loop over scene.components().
  std::vector<engine::Text*> texts;
  for (engine::Component* component : scene.components()) {
    if (auto* text = dynamic_cast<engine::Text*>(component)) texts.push_back(text);
  }
  for (engine::Text* text : texts) FollowLanguage(*text, assets);
}

}  // namespace

void FollowLanguage(engine::Text& text, Assets& assets) {
  // Makes repeated calls harmless: a text that already has a LocaleText is left alone, so a
  // builder may call this itself and the final sweep will not add a second listener.
  if (text.GetComponent<LocaleText>() != nullptr) return;
  auto* locale = text.gameObject().AddComponent<LocaleText>();
  locale->textLabel = &text;
  locale->localization = assets.localization;
  Listen(assets.channels.updateLocaleEvent, locale, &LocaleText::UpdateLocalization);
}

engine::Button* AddHudMenuButton(engine::Scene& scene, InGameUi& hud, Assets& assets, HudMenuSlot slot,
                                 const char* name, const char* icon, const StringVariable& menuId) {
  constexpr float SIZE = 220;
  constexpr float SPACING = 250;
  // Centres a row of four slots on the screen: slot values 0 to 3 give x = -375, -125, 125 and
  // 375. Buttons 220 wide at a spacing of 250 leave gaps of 30.
  const float x = (static_cast<float>(slot) - 1.5f) * SPACING;
  engine::Button* button = IconButton(scene, name, &hud.transform(), assets, icon);
  PinAt(ui::RectOf(button->transform()), {0.5f, 0}, {SIZE, SIZE}, {x, 60});
  StringGameEvent* openMenu = &assets.channels.openMenuEvent;
  // The address of the caller's ID is kept for later clicks, so menuId must outlive the button; a
  // temporary would dangle.
  const StringVariable* id = &menuId;
  button->onClick.AddListener([openMenu, id] { openMenu->Raise(id->Value); });
  return button;
}

ScreenParts BuildScreens(engine::Scene& scene, Assets& assets, const SceneParts& parts) {
  ScreenParts screens;
  // Each menu has to be registered with a manager, so without one nothing is built and the
  // returned parts keep their defaults.
  if (parts.menuManager == nullptr) return screens;
  engine::Canvas* canvas = ui::CreateCanvas(scene, "ScreensCanvas", SCREENS_SORT_ORDER);
  MenuManager& manager = *parts.menuManager;
  screens.areaTransitionMenu = BuildAreaTransition(scene, &canvas->transform(), assets, manager);
  screens.tutorialMenu = BuildTutorial(scene, &canvas->transform(), assets, manager);
  screens.settingsMenu = BuildSettings(scene, &canvas->transform(), assets, manager);
  if (parts.inGameUi != nullptr) BuildSettingsButton(scene, *parts.inGameUi, assets);
  BuildStoreScreens(scene, assets, parts);
  BuildUpgradeScreens(scene, &canvas->transform(), assets, parts);
  BuildEncyclopediaScreens(scene, &canvas->transform(), assets, parts);
  BindHudLabels(parts);
  // Must stay last: it reaches only the texts that exist now, including those of the HUD and of
  // the other builders. A text created later needs its own call to FollowLanguage.
  FollowLanguageEverywhere(scene, assets);
  return screens;
}

}  // namespace driftline
