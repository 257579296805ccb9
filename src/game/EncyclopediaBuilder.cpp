/*
 * Builds the encyclopedia list, the card of one species and the new-species dialog on a shared
 * canvas, and puts a button for the list on the HUD. The builders create the objects, fill the
 * menu components' references and register them with the menu manager; what the texts and pictures
 * show is left to the menus. Screens are joined through ids and event channels in assets: a tab
 * raises the location event that the encyclopedia listens to, and a row carries the card's id and
 * the channel that opens it. Rows, tabs and stars are built once, as templates.
 */
#include "game/EncyclopediaBuilder.h"

#include <string>

#include "engine/render/Animator.h"
#include "engine/render/AnimatorController.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/MenuManager.h"
#include "game/Assets.h"
#include "game/Game.h"
#include "game/ScreenKit.h"
#include "game/ScreensBuilder.h"
#include "game/Theme.h"
#include "primitives/Listen.h"
#include "screens/FishDiscoveryMenu.h"
#include "screens/FishEncyclopediaMenu.h"
#include "screens/FishInfoMenu.h"
#include "screens/FishItem.h"
#include "screens/FishLocationItem.h"
#include "screens/FishStarItem.h"
#include "screens/InGameUi.h"

namespace driftline {

namespace ui = engine::ui;
using engine::TextAnchor;
using engine::Vector2;
using kit::PinAt;

namespace {

constexpr engine::Color INK = theme::INK;
// Joins the clip's event to the method bound in BuildDiscovery; both sides must use this same
// name.
constexpr const char* ENABLE_STARS = "EnableStars";
// Both the clip's length and the time of its event, so the event sits at the clip's very end.
constexpr float STARS_AFTER_SECONDS = 0.35f;
// Shared by the row template and the grid cell, which must agree. Four columns take 4 × 255 + 3 ×
// 15 = 1065 of the list's width of 1180 - 50 - 50 = 1080; a wider card needs fewer columns or a
// smaller gap.
constexpr Vector2 CARD{255, 290};

// The stars come in once the dialog has settled.
const engine::AnimatorController& DiscoveryAnimation() {
  // Built at the first call and kept for the whole run, since the animator is given its address
  // and not a copy.
  static const engine::AnimatorController controller = [] {
    engine::AnimatorController c;
    engine::AnimationClip& clip = c.AddClip(engine::AnimationClip("Reveal", STARS_AFTER_SECONDS));
    clip.AddEvent(STARS_AFTER_SECONDS, ENABLE_STARS);
    // Must repeat the name of the clip added above, as the clip is chosen by this text.
    c.defaultClip = "Reveal";
    return c;
  }();
  return controller;
}

// Keeps a row of stars or tabs in the middle whatever their number, so the children need no
// positions of their own.
engine::HorizontalLayoutGroup* Centred(engine::RectTransform* row, float spacing) {
  auto* layout = row->gameObject().AddComponent<engine::HorizontalLayoutGroup>();
  layout->spacing = spacing;
  layout->childAlignment = TextAnchor::MiddleCenter;
  return layout;
}

// Picture, title and close button along the panel's top edge. The close button captures the menu
// by reference, so the menu must live as long as the button; here it sits on the root above the
// panel.
void Heading(engine::Scene& scene, engine::Transform* panel, Assets& assets, const char* icon, const char* key,
             Menu& menu) {
  kit::Picture(scene, "TitleIcon", panel, assets, icon, {0.5f, 1}, {120, 120}, {-300, -40});
  engine::Text* title = kit::KeyLabel(scene, "Title", panel, key, {0.5f, 1}, {560, 120}, {60, -40}, 80, INK);
  title->wrap = false;
  engine::Button* close = kit::IconButton(scene, "CloseButton", panel, assets, "ui/icon_close.svg");
  PinAt(ui::RectOf(close->transform()), {1, 1}, {130, 130}, {-36, -36});
  close->onClick.AddListener([&menu] { menu.CloseMenu(); });
}

// ---- discovery ----

void BuildDiscovery(engine::Scene& scene, engine::Transform* canvas, Assets& assets, MenuManager& manager) {
  // The root carries the menu and the animator, and the dimmed backing behind the panel is the
  // button that closes it.
  engine::RectTransform* root = kit::FullScreen(scene, "FishDiscoveryMenu", canvas);
  auto* menu = root->gameObject().AddComponent<FishDiscoveryMenu>(FishDiscoveryMenu::References{
      .newFishDiscoverySO = &assets.newFishDiscoverySO, .fishCollection = &assets.fishCollection});
  // Anywhere closes it, as the tutorial: the closing tap pulls no line.
  engine::Image* dim = kit::Dim(scene, &root->transform(), 0.45f);
  dim->gameObject().AddComponent<engine::Button>()->onClick.AddListener([menu] { menu->CloseMenu(); });
  engine::Image* panel = kit::Panel(scene, &root->transform(), assets, {1000, 1160}, {0, 160});
  // Lets a tap on the panel fall through to the backing's button; otherwise only the area around
  // the panel would close the dialog.
  panel->raycastTarget = false;
  engine::Text* title = kit::KeyLabel(scene, "Title", &panel->transform(), "New Species", {0.5f, 1}, {900, 130},
                                      {0, -40}, 84, INK);
  title->wrap = false;
  kit::Picture(scene, "Card", &panel->transform(), assets, "ui/card_fish.svg", {0.5f, 1}, {520, 520}, {0, -190});
  // Created without a sprite, because the species is known only when the menu opens.
  menu->fishImage = kit::Picture(scene, "FishImage", &panel->transform(), assets, nullptr, {0.5f, 1}, {420, 300},
                                 {0, -260});
  menu->fishNameText = kit::Label(scene, "FishName", &panel->transform(), {0.5f, 1}, {900, 100}, {0, -730}, 64, INK);
  menu->fishNameText->wrap = false;
  // One holder for each rarity, all at the same place, with one star more than the rarity's value:
  // rarity 2 gives "Stars3" with three pictures. The widest, with five, takes 5 × 90 + 4 × 12 =
  // 498 of the 900 units.
  for (int rarity = 0; rarity < RARITY_COUNT; ++rarity) {
    engine::RectTransform* holder = ui::CreateUiObject(scene, "Stars" + std::to_string(rarity + 1),
                                                       &panel->transform());
    PinAt(holder, {0.5f, 1}, {900, 100}, {0, -840});
    Centred(holder, 12);
    for (int star = 0; star <= rarity; ++star) {
      kit::Picture(scene, "Star", &holder->transform(), assets, "ui/icon_star_filled.svg", {0.5f, 0.5f}, {90, 90});
    }
    // Pushed in rarity order, so the index in starHolders is the Rarity value. Skipping or
    // reordering a holder would show the wrong number of stars.
    menu->starHolders.push_back(&holder->gameObject());
  }
  menu->perksText = kit::Label(scene, "Bonus", &panel->transform(), {0.5f, 1}, {900, 90}, {0, -950}, 58,
                               theme::GREEN_BUTTON_INK);
  engine::Text* hint = kit::KeyLabel(scene, "Hint", &panel->transform(), "Tap To Continue", {0.5f, 0}, {900, 80},
                                     {0, 36}, 44, theme::HINT_INK);
  hint->wrap = false;

  auto* animator = root->gameObject().AddComponent<engine::Animator>(&DiscoveryAnimation());
  // The stars are started by the clip's event and not by a timer in the menu, so changing
  // STARS_AFTER_SECONDS is enough to move them.
  animator->BindEvent(ENABLE_STARS, menu, &FishDiscoveryMenu::EnableStars);
  menu->caughtNewSpeciesAudioSO = &assets.sounds.newSpecies;
  menu->playSFXEvent = &assets.channels.playSoundEvent;
  menu->localization = assets.localization;
  menu->SetCanCloseWithAndroidBackButton(true);
  // Comes after the references above are set, so the manager is handed a menu that is ready to
  // use.
  kit::Register(*menu, assets.menus.fishDiscoveryMenuID, assets, manager);
}

// ---- encyclopedia ----

FishStarItem* StarTemplate(engine::Scene& scene, engine::Transform* holder, Assets& assets) {
  // The empty star is the item itself and the filled one its child of equal size. Switching the
  // child on covers the empty star, and switching it off uncovers it, with no change of sprite.
  engine::Image* empty = kit::Picture(scene, "Star", holder, assets, "ui/icon_star_empty.svg", {0.5f, 0.5f}, {40, 40});
  engine::Image* filled = kit::Picture(scene, "Filled", &empty->transform(), assets, "ui/icon_star_filled.svg",
                                       {0.5f, 0.5f}, {40, 40});
  auto* star = empty->gameObject().AddComponent<FishStarItem>();
  star->starActiveSprite = &filled->gameObject();
  return star;
}

// Builds the card that the encyclopedia uses as its pattern, already placed under the grid's
// content. Everything a row needs from assets is set here on the template.
FishItem* RowTemplate(engine::Scene& scene, engine::Transform* content, Assets& assets) {
  engine::Button* button = ui::CreateButton(scene, "FishItem", content, "");
  ui::RectOf(button->transform())->SetSize(CARD);
  auto* row = button->gameObject().AddComponent<FishItem>();
  row->button = button;
  row->bgImage = button->GetComponent<engine::Image>();
  row->hasFishBg = assets.SpriteAt("ui/card_fish.svg");
  row->noFishBg = assets.SpriteAt("ui/card_fish_empty.svg");
  // Starts as the empty card. Both backgrounds are stored on the row, so it can change between
  // them without going to assets.
  row->bgImage->sprite = row->noFishBg;
  row->fishImage = kit::Picture(scene, "FishImage", &button->transform(), assets, nullptr, {0.5f, 1}, {215, 150},
                                {0, -30});
  engine::RectTransform* stars = ui::CreateUiObject(scene, "Stars", &button->transform());
  // Room for five stars: 5 × 40 + 4 × 2 = 208 of 235 units. Larger stars or gaps soon outgrow the
  // card's 255.
  PinAt(stars, {0.5f, 0}, {235, 60}, {0, 26});
  Centred(stars, 2);
  row->starImageHolder = &stars->transform();
  row->starImage = StarTemplate(scene, &stars->transform(), assets);
  row->playerPrefSO = &assets.playerPrefSO;
  row->dynamicPoolSO = &assets.dynamicPoolSO;
  // The row knows the species card only by id and channel, so it can be built before BuildInfo has
  // made that screen.
  row->fishInfoMenuID = &assets.menus.fishInfoMenuID;
  row->openAnotherMenuWithData = &assets.channels.openAnotherMenuWithData;
  return row;
}

// Nests frame, viewport and content, and returns the content, under which the rows belong. The
// scroll view sits on the frame and moves the content within the viewport.
engine::Transform* Grid(engine::Scene& scene, engine::Transform* panel) {
  // Fully transparent: it draws nothing but gives the frame a surface for touches, so a drag can
  // also start between the cards.
  engine::Image* frame = ui::CreateImage(scene, "FishList", panel, engine::Color::Clear());
  // The 560 at the top leaves room for the heading, the totals and the tabs, which end at 410 +
  // 120 = 530 below the panel's top edge.
  ui::RectOf(frame->transform())->Stretch(50, 50, 560, 50);
  auto* scroll = frame->gameObject().AddComponent<engine::ScrollView>();
  engine::RectTransform* viewport = ui::CreateUiObject(scene, "Viewport", &frame->transform());
  viewport->Stretch();
  engine::RectTransform* content = ui::CreateUiObject(scene, "Content", &viewport->transform());
  // Anchored along the viewport's top edge with the pivot there too: the width follows the
  // viewport, and added rows make the content grow downwards while the first row stays in place.
  content->SetAnchors({0, 1}, {1, 1});
  content->pivot = {0.5f, 1};
  content->sizeDelta = {0, 0};
  auto* grid = content->gameObject().AddComponent<engine::GridLayoutGroup>();
  grid->cellSize = CARD;
  grid->spacing = {15, 22};
  grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 4;
  grid->childAlignment = TextAnchor::UpperCenter;
  // Takes the height from the grid, which gives the scroll view its range. Ten cards make three
  // rows: 3 × 290 + 2 × 22 = 914 units.
  content->gameObject().AddComponent<engine::ContentSizeFitter>()->verticalFit =
      engine::ContentSizeFitter::FitMode::PreferredSize;
  scroll->viewport = viewport;
  scroll->content = content;
  return &content->transform();
}

// Also sets the holder on the menu, since the tab row is created here; the caller stores only the
// returned template.
FishLocationItem* TabTemplate(engine::Scene& scene, engine::Transform* panel, Assets& assets,
                              FishEncyclopediaMenu& menu) {
  engine::RectTransform* tabs = ui::CreateUiObject(scene, "Tabs", panel);
  PinAt(tabs, {0.5f, 1}, {1100, 120}, {0, -410});
  Centred(tabs, 8);
  menu.fishLocationItemTemplateHolder = &tabs->transform();
  engine::Button* button = ui::CreateButton(scene, "FishLocationItem", &tabs->transform(), "");
  // Six tabs fill the row: 6 × 176 + 5 × 8 = 1096 of 1100 units. A seventh needs narrower tabs or
  // a wider row.
  ui::RectOf(button->transform())->SetSize({176, 120});
  if (auto* image = button->GetComponent<engine::Image>()) image->sprite = assets.SpriteAt("ui/tab.svg");
  auto* tab = button->gameObject().AddComponent<FishLocationItem>();
  tab->button = button;
  tab->text = button->GetComponentInChildren<engine::Text>(true);
  tab->text->fontSize = 34;
  tab->text->color = INK;
  tab->localization = assets.localization;
  tab->SwitchLocationCategoryEvent = &assets.channels.SwitchLocationCategoryEvent;
  // The tab does not know the menu: it is given the location channel, and BuildEncyclopedia
  // subscribes the menu to that same channel.
  button->onClick.AddListener([tab] { tab->SwitchToThisLocation(); });
  return tab;
}

void BuildEncyclopedia(engine::Scene& scene, engine::Transform* canvas, Assets& assets, MenuManager& manager) {
  engine::RectTransform* root = kit::FullScreen(scene, "FishEncyclopediaMenu", canvas);
  kit::Dim(scene, &root->transform(), 0.4f);
  engine::Image* panel = ui::CreateImage(scene, "Panel", &root->transform(), engine::Color::White(),
                                         assets.SpriteAt("ui/panel.svg"));
  ui::RectOf(panel->transform())->Pin({0.5f, 0}, {0.5f, 0}, {1180, 2120}, {0, 320});
  // The references are passed when the component is made, as pointers into assets, so the menu
  // works on the shared pool, player data and fish collection.
  auto* menu = root->gameObject().AddComponent<FishEncyclopediaMenu>(
      FishEncyclopediaMenu::References{.dynamicPoolSO = &assets.dynamicPoolSO,
                                       .playerPrefSO = &assets.playerPrefSO,
                                       .fishCollection = &assets.fishCollection});
  Heading(scene, &panel->transform(), assets, "ui/icon_book.svg", "Encyclopedia", *menu);
  engine::Transform* body = &panel->transform();
  // The captions are fixed and take a text key; the values under them are plain labels kept on the
  // menu, which fills them in.
  kit::KeyLabel(scene, "CaughtTitle", body, "Caught", {0, 1}, {300, 90}, {60, -190}, 46, theme::HINT_INK,
                TextAnchor::MiddleLeft);
  menu->caughtText = kit::Label(scene, "Caught", body, {0, 1}, {300, 90}, {60, -270}, 62, INK, TextAnchor::MiddleLeft);
  kit::KeyLabel(scene, "BonusTitle", body, "Collection Bonus", {1, 1}, {640, 90}, {-60, -190}, 46, theme::HINT_INK,
                TextAnchor::MiddleRight);
  menu->bonusAttackText = kit::Label(scene, "Bonus", body, {1, 1}, {640, 90}, {-60, -270}, 62, theme::GREEN_BUTTON_INK,
                                     TextAnchor::MiddleRight);
  menu->fishLocationItemTemplate = TabTemplate(scene, body, assets, *menu);
  // The grid must exist before the row template, because the template is created as a child of its
  // content.
  engine::Transform* content = Grid(scene, body);
  menu->fishItemTemplateHolder = content;
  menu->fishItemTemplate = RowTemplate(scene, content, assets);

  // The two events that reach the menu from outside: a tap on a tab and a fish caught.
  Listen(assets.channels.SwitchLocationCategoryEvent, menu, &FishEncyclopediaMenu::OnSwitchLocationCategoryListened);
  Listen(assets.channels.caughtFishEvent, menu, &FishEncyclopediaMenu::OnCaughtFishListened);
  menu->SetCanCloseWithAndroidBackButton(true);
  kit::Register(*menu, assets.menus.fishEncyclopediaMenuID, assets, manager);
}

// ---- the species card ----

engine::Text* CardLine(engine::Scene& scene, engine::Transform* panel, const char* name, float y, bool title) {
  // One half of a two-column line. The title goes left in the smaller hint colour, the value right
  // in larger ink, and two calls with the same y make a pair, as at -900 for the location.
  return kit::Label(scene, name, panel, {title ? 0.0f : 1.0f, 1}, {title ? 420.0f : 440.0f, 90},
                    {title ? 80.0f : -80.0f, y}, title ? 46.0f : 56.0f, title ? theme::HINT_INK : INK,
                    title ? TextAnchor::MiddleLeft : TextAnchor::MiddleRight);
}

// The card of one species, closed by the backing, the close button or the platform's back button.
// Positions count down from the panel's top edge, with about 100 units from one text line to the
// next, so a new line means moving those below it.
void BuildInfo(engine::Scene& scene, engine::Transform* canvas, Assets& assets, MenuManager& manager) {
  engine::RectTransform* root = kit::FullScreen(scene, "FishInfoMenu", canvas);
  auto* menu = root->gameObject().AddComponent<FishInfoMenu>(
      FishInfoMenu::References{.dynamicPoolSO = &assets.dynamicPoolSO,
                               .playerPrefSO = &assets.playerPrefSO,
                               .fishCollection = &assets.fishCollection});
  engine::Image* dim = kit::Dim(scene, &root->transform(), 0.45f);
  dim->gameObject().AddComponent<engine::Button>()->onClick.AddListener([menu] { menu->CloseMenu(); });
  engine::Image* panel = kit::Panel(scene, &root->transform(), assets, {1000, 1400}, {0, 230});
  engine::Transform* body = &panel->transform();
  // A plain label without a key, because the title depends on the species shown.
  menu->titleText = kit::Label(scene, "Title", body, {0.5f, 1}, {760, 120}, {-30, -40}, 72, INK);
  menu->titleText->wrap = false;
  engine::Button* close = kit::IconButton(scene, "CloseButton", body, assets, "ui/icon_close.svg");
  PinAt(ui::RectOf(close->transform()), {1, 1}, {130, 130}, {-36, -36});
  close->onClick.AddListener([menu] { menu->CloseMenu(); });
  kit::Picture(scene, "Card", body, assets, "ui/card_fish.svg", {0.5f, 1}, {500, 500}, {0, -170});
  menu->fishSprite = kit::Picture(scene, "FishImage", body, assets, nullptr, {0.5f, 1}, {400, 300}, {0, -230});
  engine::RectTransform* stars = ui::CreateUiObject(scene, "Stars", body);
  PinAt(stars, {0.5f, 1}, {800, 90}, {0, -690});
  Centred(stars, 10);
  // The menu gets a single star and the row it belongs to. The row centres its children, so the
  // number of stars need not be known here.
  menu->starTemplateHolder = &stars->transform();
  menu->starTemplate = kit::Picture(scene, "Star", &stars->transform(), assets, "ui/icon_star_filled.svg", {0.5f, 0.5f},
                                    {80, 80});
  menu->dpsText = kit::Label(scene, "Dps", body, {0.5f, 1}, {800, 90}, {0, -790}, 56, theme::GREEN_BUTTON_INK);
  // Unlike the captions of the encyclopedia, these titles have no key here; they are kept on the
  // menu, which also gets the localization below.
  menu->locationTitleText = CardLine(scene, body, "LocationTitle", -900, true);
  menu->fishLocationText = CardLine(scene, body, "Location", -900, false);
  // The sun is only the starting picture. Both sprites are stored on the menu further down, so it
  // can show either.
  menu->dayImage = kit::Picture(scene, "DayImage", body, assets, "ui/icon_sun.svg", {1, 1}, {90, 90}, {-80, -1000});
  menu->caughtText = kit::Label(scene, "Caught", body, {0, 1}, {600, 90}, {80, -1000}, 52, INK, TextAnchor::MiddleLeft);
  menu->smallestTitleText = CardLine(scene, body, "SmallestTitle", -1100, true);
  menu->smallestFishText = CardLine(scene, body, "Smallest", -1100, false);
  menu->largestTitleText = CardLine(scene, body, "LargestTitle", -1200, true);
  menu->largestFishText = CardLine(scene, body, "Largest", -1200, false);
  menu->sunSprite = assets.SpriteAt("ui/icon_sun.svg");
  menu->moonSprite = assets.SpriteAt("ui/icon_moon.svg");
  menu->localization = assets.localization;
  menu->SetCanCloseWithAndroidBackButton(true);
  kit::Register(*menu, assets.menus.fishInfoMenuID, assets, manager);
}

}  // namespace

void BuildEncyclopediaScreens(engine::Scene& scene, engine::Transform* canvas, Assets& assets,
                              const SceneParts& parts) {
  // parts.menuManager must be set, as it is dereferenced without a test. The HUD below is
  // optional: without it the screens are still built, but no button is added.
  MenuManager& manager = *parts.menuManager;
  BuildEncyclopedia(scene, canvas, assets, manager);
  BuildInfo(scene, canvas, assets, manager);
  // Built last, which makes it the last of the three roots on the shared canvas, with the species
  // card after the list it is opened from.
  BuildDiscovery(scene, canvas, assets, manager);
  if (parts.inGameUi != nullptr) {
    // The button is given the menu's id and not a pointer to the menu, the same way the rows refer
    // to the species card.
    AddHudMenuButton(scene, *parts.inGameUi, assets, HudMenuSlot::Encyclopedia, "EncyclopediaButton",
                     "ui/icon_book.svg", assets.menus.fishEncyclopediaMenuID);
  }
}

}  // namespace driftline
