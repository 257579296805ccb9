/*
 * Builds four full-screen menus in code and wires them to the shared channels, sounds and menu IDs
 * in Assets. Small helpers lay out a card, a heading, a dialog button or a number line; each menu
 * builder combines them, hands the labels and channels to its menu or item component, and
 * registers the menu under its ID. Screens lead to one another through those IDs rather than
 * pointers, so one can be built before the screen it opens. Button listeners hold raw pointers to
 * components under the same root as the button.
 */
#include "game/UpgradeScreensBuilder.h"

#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/MenuManager.h"
#include "game/Assets.h"
#include "game/Game.h"
#include "game/ScreenKit.h"
#include "game/ScreensBuilder.h"
#include "game/Theme.h"
#include "primitives/Listen.h"
#include "screens/InGameUi.h"
#include "screens/PlayerUpgradeMenu.h"
#include "screens/RebornConfirmationMenu.h"
#include "screens/RebornItem.h"
#include "screens/RebornMenu.h"
#include "screens/UpgradeAlpacaItem.h"
#include "screens/UpgradeFishingRodItem.h"

namespace driftline {

namespace ui = engine::ui;
using engine::TextAnchor;
using engine::Vector2;
using kit::PinAt;

namespace {

constexpr engine::Color INK = theme::INK;
constexpr Vector2 ROW_SIZE{1100, 300};
// The step from the top of one card to the top of the next, not the space between them: with cards
// 300 high, 30 units stay free.
constexpr float ROW_GAP = 330;
constexpr Vector2 ROW_BUTTON{330, 210};

struct RowParts {
  engine::RectTransform* row = nullptr;
  engine::Button* button = nullptr;
  engine::Image* buttonImage = nullptr;
};

// A card of the screen: picture, caption, and the button at its right.
RowParts Row(engine::Scene& scene, engine::Transform* panel, Assets& assets, const char* name, int place,
             const char* icon, const char* captionKey) {
  // Tops lie at -210, -540 and -870 for places 0, 1 and 2. The third card ends 1170 below the top
  // of the 1250-high sheet, so a fourth would not fit without a taller panel.
  RowParts parts;
  engine::Image* card = ui::CreateImage(scene, name, panel, engine::Color::White(),
                                        assets.SpriteAt("ui/upgrade_row.svg"));
  // Only the button on the card should take taps; the rest fall to the panel behind it.
  card->raycastTarget = false;
  parts.row = ui::RectOf(card->transform());
  parts.row->Pin({0.5f, 1}, {0.5f, 1}, ROW_SIZE, {0, -210 - ROW_GAP * static_cast<float>(place)});
  kit::Picture(scene, "Icon", &card->transform(), assets, icon, {0, 0.5f}, {200, 200}, {34, 8});
  engine::Text* caption = kit::KeyLabel(scene, "Caption", &card->transform(), captionKey, {0, 1}, {420, 80}, {270, -22},
                                        54, INK, TextAnchor::MiddleLeft);
  caption->wrap = false;
  // Created without a caption because the callers put their own content on it: a gold icon and
  // cost, or the reborn text.
  parts.button = ui::CreateButton(scene, "LevelUpButton", &card->transform(), "");
  PinAt(ui::RectOf(parts.button->transform()), {1, 0.5f}, ROW_BUTTON, {-26, 0});
  parts.buttonImage = parts.button->GetComponent<engine::Image>();
  return parts;
}

// Shared by the alpaca and fishing rod rows. Item must accept UpgradeItem::References and have
// every field assigned below. Whatever only one kind of item needs, such as its own level event,
// is set by BuildUpgradeMenu on the returned pointer.
template <class Item>
Item* LevelRow(engine::Scene& scene, engine::Transform* panel, Assets& assets, const char* name, int place,
               const char* icon, const char* captionKey) {
  RowParts parts = Row(scene, panel, assets, name, place, icon, captionKey);
  engine::Transform* card = &parts.row->transform();
  auto* item = parts.row->gameObject().AddComponent<Item>(
      UpgradeItem::References{.playerPrefSO = &assets.playerPrefSO});
  // Right-aligned in a box from 560 to 640, with the number left-aligned from 646, so title and
  // level read as one phrase whatever their lengths.
  item->levelTitleText = kit::Label(scene, "LevelTitle", card, {0, 1}, {80, 70}, {560, -26}, 44, theme::HINT_INK,
                                    TextAnchor::MiddleRight);
  item->levelText = kit::Label(scene, "Level", card, {0, 1}, {150, 70}, {646, -26}, 50, INK, TextAnchor::MiddleLeft);
  item->attackText = kit::Label(scene, "Attack", card, {0, 1}, {500, 70}, {270, -112}, 42, INK, TextAnchor::MiddleLeft);
  item->nextLevelAttackText = kit::Label(scene, "NextLevel", card, {0, 1}, {500, 70}, {270, -188}, 44,
                                         theme::GREEN_BUTTON_INK, TextAnchor::MiddleLeft);
  // Large numbers and long translations stay on one line instead of breaking into the line below.
  for (engine::Text* text : {item->levelTitleText, item->levelText, item->attackText, item->nextLevelAttackText}) {
    text->wrap = false;
  }
  engine::Transform* button = &parts.button->transform();
  kit::Picture(scene, "GoldIcon", button, assets, "ui/icon_gold.svg", {0, 0.5f}, {72, 72}, {22, 6});
  item->goldText = kit::Label(scene, "Cost", button, {1, 0.5f}, {222, 90}, {-14, 6}, 48, theme::GREEN_BUTTON_INK);
  item->goldText->wrap = false;
  item->buttonImage = parts.buttonImage;
  item->enabledButtonSprite = assets.SpriteAt("ui/button_enabled.svg");
  item->disabledButtonSprite = assets.SpriteAt("ui/button_disabled.svg");
  // Uses the button's own anchor, size and offset, so the label fills exactly the button's place.
  // The item gets the game object, not the text, and can switch the whole label on or off.
  engine::Text* max = kit::KeyLabel(scene, "Max", card, "MAX", {1, 0.5f}, ROW_BUTTON, {-26, 0}, 72, INK);
  item->maxText = &max->gameObject();
  item->localization = assets.localization;
  item->levelUpSoundEffect = &assets.sounds.levelUp;
  item->updateGoldEvent = &assets.channels.updateGoldEvent;
  item->networkSaveMeEvent = &assets.channels.networkSaveMeEvent;
  item->playSfxSoundEffectEvent = &assets.channels.playSoundEvent;
  // The item sits on the card and the button is the card's child, so the captured pointer lasts as
  // long as the button.
  parts.button->onClick.AddListener([item] { item->OnLevelUpButtonClick(); });
  return item;
}

// The third card, built on the same base as the level rows but with a RebornItem, no cost and no
// level labels. The button leads to the disclaimer through its menu ID and the open-menu channel,
// as that screen does not exist yet when this row is built.
RebornItem* RebornRow(engine::Scene& scene, engine::Transform* panel, Assets& assets) {
  RowParts parts = Row(scene, panel, assets, "RebornItem", 2, "ui/icon_reborn.svg", "Reborn");
  auto* item = parts.row->gameObject().AddComponent<RebornItem>(
      RebornItem::References{.playerPrefSO = &assets.playerPrefSO});
  engine::Text* hint = kit::KeyLabel(scene, "Bonus", &parts.row->transform(), "Bonus Per Stage", {0, 1}, {420, 70},
                                     {270, -112}, 40, theme::HINT_INK, TextAnchor::MiddleLeft);
  hint->wrap = false;
  engine::Text* percent = kit::Label(scene, "BonusValue", &parts.row->transform(), {0, 1}, {420, 70}, {270, -188}, 44,
                                     theme::GREEN_BUTTON_INK, TextAnchor::MiddleLeft);
  // Fixed text: the label is not handed to the item, so nothing here updates it later.
  percent->SetText("+1%");
  item->buttonImage = parts.buttonImage;
  // Smaller than the button by 40 by 50 units, which leaves 290 by 160 for the text and keeps it
  // off the button's edges.
  item->rebornButtonText = kit::Label(scene, "RebornButtonText", &parts.button->transform(), {0.5f, 0.5f},
                                      {ROW_BUTTON.x - 40, ROW_BUTTON.y - 50}, {0, 6}, 46, theme::GREEN_BUTTON_INK);
  item->enabledButtonSprite = assets.SpriteAt("ui/button_enabled.svg");
  item->disabledButtonSprite = assets.SpriteAt("ui/button_disabled.svg");
  item->rebornDisclaimerMenuID = &assets.menus.rebornDisclaimerMenuID;
  item->openMenuWithStringEvent = &assets.channels.openMenuEvent;
  item->localization = assets.localization;
  parts.button->onClick.AddListener([item] { item->OnRebornButtonClick(); });
  return item;
}

// The dialog's title under its picture, and a close button at the top right.
void Heading(engine::Scene& scene, engine::Transform* panel, Assets& assets, const char* icon, const char* key,
             Menu& menu) {
  // The icon spans -320 to -200 from the centre and the title -170 to 310, so together they look
  // centred with 30 units between them.
  kit::Picture(scene, "TitleIcon", panel, assets, icon, {0.5f, 1}, {120, 120}, {-260, -40});
  engine::Text* title = kit::KeyLabel(scene, "Title", panel, key, {0.5f, 1}, {480, 120}, {70, -40}, 80, INK);
  title->wrap = false;
  engine::Button* close = kit::IconButton(scene, "CloseButton", panel, assets, "ui/icon_close.svg");
  PinAt(ui::RectOf(close->transform()), {1, 1}, {130, 130}, {-36, -36});
  // Holds the menu by reference, so callers add the menu component before the heading, on the root
  // that also holds this button.
  close->onClick.AddListener([&menu] { menu.CloseMenu(); });
}

// The menu component is added right after the dim, because the dim's button and the heading both
// need it for their listeners. Rows come next, then the channels that call Refresh, so that the
// items are set before a refresh can be asked for.
PlayerUpgradeMenu* BuildUpgradeMenu(engine::Scene& scene, engine::Transform* canvas, Assets& assets,
                                    MenuManager& manager) {
  engine::RectTransform* root = kit::FullScreen(scene, "PlayerUpgradeMenu", canvas);
  // Lighter than the 0.5 behind the two reborn dialogs, so more of the game shows around this
  // sheet.
  engine::Image* dim = kit::Dim(scene, &root->transform(), 0.35f);
  auto* menu = root->gameObject().AddComponent<PlayerUpgradeMenu>();
  // A tap beside the sheet closes it.
  dim->gameObject().AddComponent<engine::Button>()->onClick.AddListener([menu] { menu->CloseMenu(); });
  engine::Image* panel = ui::CreateImage(scene, "Panel", &root->transform(), engine::Color::White(),
                                         assets.SpriteAt("ui/panel.svg"));
  // Takes touches itself; otherwise a tap between the cards would reach the dim behind and close
  // the menu.
  panel->raycastTarget = true;
  ui::RectOf(panel->transform())->Pin({0.5f, 0}, {0.5f, 0}, {1180, 1250}, {0, 320});
  Heading(scene, &panel->transform(), assets, "ui/icon_upgrade.svg", "Upgrades", *menu);

  // The place numbers 0 and 1 here, and 2 inside RebornRow, set the order from top to bottom; two
  // rows with the same number would overlap.
  menu->upgradeAlpacaItem = LevelRow<UpgradeAlpacaItem>(scene, &panel->transform(), assets, "UpgradeAlpacaItem", 0,
                                                        "alpaca_idle.svg", "Alpaca");
  menu->upgradeAlpacaItem->updateLevelEvent = &assets.channels.updateLevelEvent;
  menu->upgradeFishingRodItem = LevelRow<UpgradeFishingRodItem>(
      scene, &panel->transform(), assets, "UpgradeFishingRodItem", 1, "ui/icon_rod.svg", "Fishing Rod");
  menu->upgradeFishingRodItem->levelUpFishingRodEvent = &assets.channels.levelUpFishingRodEvent;
  menu->rebornItem = RebornRow(scene, &panel->transform(), assets);

  // The rows follow every change of gold and the stage while the screen is open.
  Listen(menu->gameObject(), assets.channels.updateGoldEvent, [menu](BigDouble) { menu->Refresh(); });
  // Refresh takes no arguments, so this channel binds it directly, while the gold channel needs a
  // lambda to drop its amount.
  Listen(assets.channels.initStageEvent, menu, &PlayerUpgradeMenu::Refresh);
  menu->SetCanCloseWithAndroidBackButton(true);
  // The same ID goes to the HUD button in BuildUpgradeScreens, which is how that button finds this
  // menu.
  kit::Register(*menu, assets.menus.playerUpgradeMenuID, assets, manager);
  return menu;
}

// The key serves as both the object's name and its caption. `x` is the offset from the panel's
// centre: two buttons 420 wide at -240 and 240 leave 60 units between them.
engine::Button* DialogButton(engine::Scene& scene, engine::Transform* panel, Assets& assets, const char* key,
                             const char* sprite, float x) {
  engine::Button* button = kit::TextButton(scene, key, panel, assets, key, sprite);
  PinAt(ui::RectOf(button->transform()), {0.5f, 0}, {420, 160}, {x, 60});
  return button;
}

// First step of a reborn: it explains and leads on to the confirmation, changing nothing in the
// game by itself.
void BuildRebornDisclaimer(engine::Scene& scene, engine::Transform* canvas, Assets& assets, MenuManager& manager) {
  engine::RectTransform* root = kit::FullScreen(scene, "RebornDisclaimerMenu", canvas);
  kit::Dim(scene, &root->transform(), 0.5f);
  engine::Image* panel = kit::Panel(scene, &root->transform(), assets, {1080, 1000}, {0, 120});
  auto* menu = root->gameObject().AddComponent<RebornMenu>();
  Heading(scene, &panel->transform(), assets, "ui/icon_reborn.svg", "Reborn", *menu);
  engine::RectTransform* body = ui::CreateUiObject(scene, "Description", &panel->transform());
  // The heading reaches 160 units down from the panel's top and the button 220 up from its bottom;
  // insets of 210 and 250 keep the text clear of both.
  body->Stretch(70, 70, 210, 250);
  // Created with no size because the Stretch below makes it fill the body; without that call the
  // text would have no room.
  engine::Text* text = kit::KeyLabel(scene, "DescriptionText", &body->transform(), "Reborn Description", {0.5f, 0.5f},
                                     {0, 0}, {}, 50, INK);
  ui::RectOf(text->transform())->Stretch();
  engine::Button* next = DialogButton(scene, &panel->transform(), assets, "Sail Button Text", "ui/button_enabled.svg",
                                      0);
  // A pointer to the variable, not a copy, so the ID is read at the tap and `assets` has to
  // outlive the button.
  const StringVariable* confirmation = &assets.menus.rebornConfirmationMenuID;
  next->onClick.AddListener([menu, confirmation] { menu->OpenAnotherMenu(*confirmation); });
  menu->SetCanCloseWithAndroidBackButton(true);
  kit::Register(*menu, assets.menus.rebornDisclaimerMenuID, assets, manager);
}

// Places 0 to 4 start at -230, -360, -490, -620 and -750. On the 1080-wide panel the caption ends
// at 710, just where the number's box begins. Only the number is returned, since the caption is
// complete once created.
engine::Text* NumberRow(engine::Scene& scene, engine::Transform* panel, const char* key, int place) {
  const float y = -230 - 130 * static_cast<float>(place);
  engine::Text* caption = kit::KeyLabel(scene, key, panel, key, {0, 1}, {640, 110}, {70, y}, 46, theme::HINT_INK,
                                        TextAnchor::MiddleLeft);
  caption->wrap = false;
  engine::Text* number = kit::Label(scene, "Number", panel, {1, 1}, {300, 110}, {-70, y}, 62, INK,
                                    TextAnchor::MiddleRight);
  number->wrap = false;
  return number;
}

// Lays out the figures without values: the labels go to the menu component, and so do the reborn
// and save channels. The fifth line ends 860 down the 1150-high panel, 70 above the buttons, so a
// sixth would run into them.
void BuildRebornConfirmation(engine::Scene& scene, engine::Transform* canvas, Assets& assets, MenuManager& manager) {
  engine::RectTransform* root = kit::FullScreen(scene, "RebornConfirmationMenu", canvas);
  kit::Dim(scene, &root->transform(), 0.5f);
  engine::Image* panel = kit::Panel(scene, &root->transform(), assets, {1080, 1150}, {0, 120});
  auto* menu = root->gameObject().AddComponent<RebornConfirmationMenu>(
      RebornConfirmationMenu::References{.playerPrefSO = &assets.playerPrefSO});
  Heading(scene, &panel->transform(), assets, "ui/icon_reborn.svg", "Reborn", *menu);
  engine::Transform* body = &panel->transform();
  menu->currentStagesNum = NumberRow(scene, body, "Current Stage", 0);
  menu->totalSailedStagesNum = NumberRow(scene, body, "Total Sailed Stages", 1);
  menu->multiplierNum = NumberRow(scene, body, "Bonus Per Stage", 2);
  menu->oldBaseStagesNum = NumberRow(scene, body, "Base Pull Amount Now", 3);
  menu->newBaseStagesNum = NumberRow(scene, body, "Base Pull Amount After", 4);
  // Sets the resulting amount apart from the four figures above it.
  menu->newBaseStagesNum->color = theme::GREEN_BUTTON_INK;
  // The grey sprite only marks this as the quieter choice; the button still works.
  engine::Button* cancel = DialogButton(scene, body, assets, "Cancel", "ui/button_disabled.svg", -240);
  // The dark ink suits the grey sprite, and the null check covers a button without a caption.
  if (auto* caption = cancel->GetComponentInChildren<engine::Text>(true)) caption->color = INK;
  cancel->onClick.AddListener([menu] { menu->OnCancelButtonPress(); });
  engine::Button* confirm = DialogButton(scene, body, assets, "Confirm", "ui/button_enabled.svg", 240);
  confirm->onClick.AddListener([menu] { menu->OnConfirmButtonPress(); });
  menu->rebornEvent = &assets.channels.rebornEvent;
  menu->networkSaveMeEvent = &assets.channels.networkSaveMeEvent;
  menu->SetCanCloseWithAndroidBackButton(true);
  kit::Register(*menu, assets.menus.rebornConfirmationMenuID, assets, manager);
}

// Shown while the boat sails home; its end closes it.
void BuildSailingHome(engine::Scene& scene, engine::Transform* canvas, Assets& assets, MenuManager& manager) {
  // Uses the same RebornMenu class as the disclaimer; the ID it registers under tells the two
  // apart. Unlike the other three screens it gets no close button and no call that allows the
  // Android back button.
  engine::RectTransform* root = kit::FullScreen(scene, "RebornMenu", canvas);
  kit::Dim(scene, &root->transform(), 0.15f);  // touches wait while the boat is away
  engine::Image* banner = ui::CreateImage(scene, "Banner", &root->transform(), theme::AREA_BANNER_TINT,
                                          assets.SpriteAt("ui/panel.svg"));
  PinAt(ui::RectOf(banner->transform()), {0.5f, 0.5f}, {1000, 260}, {0, 420});
  banner->raycastTarget = false;
  kit::Picture(scene, "Icon", &banner->transform(), assets, "ui/icon_reborn.svg", {0, 0.5f}, {160, 160}, {60, 0});
  engine::Text* caption = kit::KeyLabel(scene, "Caption", &banner->transform(), "Sail Button Text", {0, 0.5f},
                                        {700, 160}, {250, 0}, 96, theme::LIGHT);
  caption->wrap = false;
  auto* menu = root->gameObject().AddComponent<RebornMenu>();
  // The only way to close this screen that is set up here, so the channel must be raised at the
  // end of every voyage.
  Listen(assets.channels.rebornAnimationEndedEvent, menu, &RebornMenu::CloseMenu);
  kit::Register(*menu, assets.menus.rebornMenuID, assets, manager);
}

}  // namespace

void BuildUpgradeScreens(engine::Scene& scene, engine::Transform* canvas, Assets& assets, const SceneParts& parts) {
  // Dereferenced without a check, so the menu manager has to exist before this call. A missing
  // in-game UI, by contrast, only leaves out the HUD button.
  MenuManager& manager = *parts.menuManager;
  BuildUpgradeMenu(scene, canvas, assets, manager);
  BuildRebornDisclaimer(scene, canvas, assets, manager);
  BuildRebornConfirmation(scene, canvas, assets, manager);
  BuildSailingHome(scene, canvas, assets, manager);
  if (parts.inGameUi != nullptr) {
    AddHudMenuButton(scene, *parts.inGameUi, assets, HudMenuSlot::Upgrades, "UpgradesButton", "ui/icon_upgrade.svg",
                     assets.menus.playerUpgradeMenuID);
  }
}

}  // namespace driftline
