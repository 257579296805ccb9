/*
 * Builds the store's part of the scene in two steps. BuildStoreServices creates the ad and
 * purchase managers and writes them into SceneParts; BuildStoreScreens needs both there, so it
 * must run second. The screens are assembled from the small helpers at the top: a pinned box sets
 * the place, a stretched label fills it, and each screen's component receives pointers to the
 * widgets it later updates. Menus, buttons and managers meet through the event channels and player
 * data in Assets, which must therefore outlive the scene objects built here.
 */
#include "game/StoreBuilder.h"

#include <string>

#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/MenuManager.h"
#include "game/Assets.h"
#include "game/Game.h"
#include "game/ScreensBuilder.h"
#include "game/Theme.h"
#include "primitives/Listen.h"
#include "screens/KeyBoundText.h"
#include "store/IapManager.h"
#include "store/NotEnoughGemMenu.h"
#include "store/PerkItem.h"
#include "store/PurchaseButton.h"
#include "store/PurchaseMenu.h"
#include "store/TestPaymentSheet.h"
#include "store/TestVideoPanel.h"
#include "store/VideoAdsButton.h"
#include "store/VideoAdsManager.h"
#include "store/WatchAdsForGemItem.h"

namespace driftline {

namespace ui = engine::ui;
using engine::Vector2;

namespace {

// The shop above the other screens (5) and under the message dialog (10); the test
// services' panels above everything, as a phone's store and ad service draw over the game.
constexpr int STORE_SORT_ORDER = 6;
constexpr int SERVICE_PANELS_SORT_ORDER = 40;
// Looked up in the pack collection for the second offer of the not-enough-gems screen; if no pack
// has this identifier, that offer falls back to the first pack.
constexpr const char* BEST_VALUE_PACK = "driftline.gems_6500";
// Every part is placed by its centre.
constexpr Vector2 CENTRE{0.5f, 0.5f};
constexpr engine::Color TEST_MARK = theme::Hex(0xffd23f);  // the test services' banners, on dark

// ---- small parts ----

engine::RectTransform* Box(engine::Scene& scene, const char* name, engine::Transform* parent, Vector2 anchor,
                           Vector2 size, Vector2 at) {
  // The offset runs from the anchor point of the parent to the centre of the box, with y growing
  // upwards. Anchor {0.5, 1} with offset {0, -300} thus puts the centre 300 below the middle of
  // the parent's top edge, and half the height reaches up from there.
  engine::RectTransform* rect = ui::CreateUiObject(scene, name, parent);
  rect->Pin(anchor, CENTRE, size, at);
  return rect;
}

// The text stretches over its whole parent, so the parent's box alone decides its place and width.
// It starts empty; the caller or a component must fill it.
engine::Text* Label(engine::Scene& scene, const char* name, engine::Transform* parent, float fontSize,
                    engine::Color color) {
  engine::Text* text = ui::CreateText(scene, name, parent, "", fontSize);
  text->color = color;
  text->alignment = engine::TextAnchor::MiddleCenter;
  ui::RectOf(text->transform())->Stretch();
  return text;
}

// A label whose words come from a key instead of from code. The text is created empty and handed
// to a KeyBoundText on the same object, so nothing else should write to it.
engine::Text* KeyLabel(engine::Scene& scene, const char* name, engine::Transform* parent, const char* key,
                       float fontSize, engine::Color color) {
  engine::Text* text = Label(scene, name, parent, fontSize, color);
  auto* bound = text->gameObject().AddComponent<KeyBoundText>();
  bound->textLabel = text;
  bound->key = key;
  return text;
}

// Pictures are not raycast targets, so an icon lying on a button does not take the touches meant
// for that button. They also keep their proportions inside the given size; callers that want a
// background stretched to the full box turn that off afterwards.
engine::Image* Picture(engine::Scene& scene, const char* name, engine::Transform* parent, Assets& assets,
                       const char* file, Vector2 anchor, Vector2 size, Vector2 at) {
  engine::Image* image = ui::CreateImage(scene, name, parent, engine::Color::White(), assets.SpriteAt(file));
  ui::RectOf(image->transform())->Pin(anchor, CENTRE, size, at);
  image->raycastTarget = false;
  image->preserveAspect = true;
  return image;
}

// The caption is left empty because many of these buttons show only their sprite. Those that need
// words get them from ButtonLabel, which reuses the text already under the button.
engine::Button* SpriteButton(engine::Scene& scene, const char* name, engine::Transform* parent, Assets& assets,
                             const char* file, Vector2 anchor, Vector2 size, Vector2 at) {
  engine::Button* button = ui::CreateButton(scene, name, parent, "");
  if (auto* image = button->GetComponent<engine::Image>()) image->sprite = assets.SpriteAt(file);
  ui::RectOf(button->transform())->Pin(anchor, CENTRE, size, at);
  return button;
}

// The button's own label, bound to a key.
engine::Text* ButtonLabel(engine::Button* button, const char* key, float fontSize, engine::Color color) {
  // Relies on CreateButton having put a text under the button even for an empty caption, since the
  // result is used unchecked. Call it before adding further texts below the button, so that the
  // search can find no other one.
  engine::Text* text = button->GetComponentInChildren<engine::Text>(true);
  text->fontSize = fontSize;
  text->color = color;
  auto* bound = text->gameObject().AddComponent<KeyBoundText>();
  bound->textLabel = text;
  bound->key = key;
  return text;
}

// The shade is the first child, so whatever is added to the root later is drawn in front of it.
// The dim value is its opacity: 0.6 lets the game show through behind the shop, while 1 hides it
// completely behind the test video.
engine::RectTransform* Screen(engine::Scene& scene, const char* name, engine::Transform* canvas, float dim) {
  engine::RectTransform* root = ui::CreateUiObject(scene, name, canvas);
  root->Stretch();
  engine::Image* shade = ui::CreateImage(scene, "Dim", &root->transform(), engine::Color{0.02f, 0.05f, 0.12f, dim});
  ui::RectOf(shade->transform())->Stretch();  // a raycast target: touches stop here
  return root;
}

// Centred on the parent, with the offset moving it from there. The image is left able to take
// touches; a caller whose panel is mere decoration must switch that off itself.
engine::Image* Panel(engine::Scene& scene, engine::Transform* parent, Assets& assets, Vector2 size, Vector2 at) {
  engine::Image* panel = ui::CreateImage(scene, "Panel", parent, engine::Color::White(),
                                         assets.SpriteAt("ui/panel.svg"));
  ui::RectOf(panel->transform())->Pin({0.5f, 0.5f}, {0.5f, 0.5f}, size, at);
  return panel;
}

// A template, so that each menu type is reached through its own class without a cast. The menu
// receives addresses, not values, so the identifier must be a lasting one such as those in Assets,
// never a temporary. Call it once per menu: each call adds another entry to the manager's list.
template <class M>
void Register(M& menu, const StringVariable& id, Assets& assets, MenuManager& manager) {
  menu.SetID(&id);
  menu.SetOnCloseMenuEvent(&assets.channels.onCloseMenuEvent);
  menu.SetOpenMenuEvent(&assets.channels.openMenuEvent);
  menu.SetCanCloseWithAndroidBackButton(true);
  manager.menus.push_back(&menu);
}

// The listener captures the menu pointer, so the menu component must exist before this is called
// and must live as long as the button. The offset leaves a margin of 10 to the panel's corner: 75
// to the centre less half of 130.
template <class M>
void CloseButton(engine::Scene& scene, engine::Transform* panel, Assets& assets, M* menu) {
  engine::Button* close = SpriteButton(scene, "CloseButton", panel, assets, "ui/icon_close.svg", {1, 1}, {130, 130},
                                       {-75, -75});
  close->onClick.AddListener([menu] { menu->CloseMenu(); });
}

// ---- gem packs ----

const char* PackPicture(const IapModel& pack) {
  // The order of the tests matters. A pack that removes ads gets its own picture whatever its gem
  // count, and the larger threshold must come before the smaller. The limits are inclusive: 1000
  // gems give the large picture, 999 and 500 the medium one, 499 the small one.
  if (pack.isRemoveAds) return "ui/icon_no_ads.svg";
  if (pack.gem >= 1000) return "ui/gem_pack_large.svg";
  if (pack.gem >= 500) return "ui/gem_pack_medium.svg";
  return "ui/gem_pack_small.svg";
}

// Used by both the shop and the not-enough-gems screen. No position is set for the button itself,
// because in both cases the parent's grid layout places it and gives it its size.
PurchaseButton* BuildPackButton(engine::Scene& scene, engine::Transform* parent, Assets& assets,
                                const SceneParts& parts, const IapModel& pack) {
  engine::Button* button = ui::CreateButton(scene, "PurchaseButton", parent, "");
  if (auto* image = button->GetComponent<engine::Image>()) image->sprite = assets.SpriteAt("ui/card_pack.svg");
  auto* buy = button->gameObject().AddComponent<PurchaseButton>(PurchaseButton::References{parts.iapManager});
  buy->iapModel = pack;
  buy->playerPrefSO = &assets.playerPrefSO;
  engine::Transform* at = &button->transform();
  engine::Image* icon = Picture(scene, "PackIcon", at, assets, PackPicture(pack), {0.5f, 1}, {170, 150}, {0, -100});
  // The icon is chosen once for the starting pack and again each time the button is filled,
  // because a button can be given a different pack later. Without this the picture would stay that
  // of the first pack.
  buy->onFilled = [icon, &assets](const IapModel& filled) { icon->sprite = assets.SpriteAt(PackPicture(filled)); };
  engine::RectTransform* gems = Box(scene, "Gems", at, {0.5f, 1}, {320, 70}, {0, -215});
  buy->gemText = Label(scene, "GemText", &gems->transform(), 58, theme::INK);
  buy->gemText->SetText(std::to_string(pack.gem));
  // Sits at the same spot as the gem count above (215 below the top edge), so the two would
  // overlap if shown together. The button component gets the whole box, not only its text, so that
  // it can switch the caption on and off.
  engine::RectTransform* noAds = Box(scene, "NoAds", at, {0.5f, 1}, {320, 56}, {0, -215});
  KeyLabel(scene, "NoAdsText", &noAds->transform(), "Remove Ads", 46, theme::INK);
  buy->noAdsText = &noAds->gameObject();
  engine::Image* price = Picture(scene, "PriceBg", at, assets, "ui/button_enabled.svg", {0.5f, 0}, {280, 96}, {0, 64});
  price->preserveAspect = false;
  buy->priceText = Label(scene, "PriceText", &price->transform(), 46, theme::GREEN_BUTTON_INK);
  engine::Image* badge = Picture(scene, "DiscountBg", at, assets, "ui/badge_discount.svg", {1, 1}, {130, 130},
                                 {-30, -30});
  buy->discountBg = &badge->gameObject();
  buy->discountText = Label(scene, "DiscountText", &badge->transform(), 38, theme::LIGHT);
  button->onClick.AddListener([buy] { buy->OnClicked(); });
  // Comes last, once the pack, the labels, the badge and the onFilled callback are all in place,
  // so that anything Init writes to already exists.
  buy->Init();
  return buy;
}

// ---- the shop ----

void BuildWatchItem(engine::Scene& scene, engine::Transform* panel, Assets& assets, const SceneParts& parts,
                    PurchaseMenu& menu) {
  // The row is a Picture, so touches on its background are not taken by it; only the watch button
  // reacts. Its centre at -1330 with a height of 210 covers -1225 to -1435, between the pack grid,
  // which ends at -1125, and the perks caption, which starts at -1445.
  engine::Image* row = Picture(scene, "WatchAdsForGemItem", panel, assets, "ui/card_pack.svg", {0.5f, 1}, {1060, 210},
                               {0, -1330});
  row->preserveAspect = false;
  engine::Transform* at = &row->transform();
  auto* item = row->gameObject().AddComponent<WatchAdsForGemItem>();
  item->playerPrefSO = &assets.playerPrefSO;
  item->networkSaveMeEvent = &assets.channels.networkSaveMeEvent;
  item->updateGemEvent = &assets.channels.updateGemEvent;
  Picture(scene, "VideoIcon", at, assets, "ui/icon_video.svg", {0, 0.5f}, {140, 140}, {100, 0});
  engine::RectTransform* caption = Box(scene, "Caption", at, {0, 0.5f}, {400, 80}, {390, 40});
  KeyLabel(scene, "CaptionText", &caption->transform(), "Free Gems", 50, theme::INK);
  Picture(scene, "GemIcon", at, assets, "ui/icon_gems.svg", {0, 0.5f}, {70, 70}, {290, -45});
  engine::RectTransform* reward = Box(scene, "Reward", at, {0, 0.5f}, {140, 70}, {390, -45});
  item->gemText = Label(scene, "GemText", &reward->transform(), 50, theme::INK);
  engine::RectTransform* limit = Box(scene, "Limit", at, {0, 0.5f}, {160, 70}, {540, -45});
  item->limitText = Label(scene, "LimitText", &limit->transform(), 44, theme::HINT_INK);
  engine::Button* watch = SpriteButton(scene, "WatchButton", at, assets, "ui/button_enabled.svg", {1, 0.5f}, {320, 130},
                                       {-190, 10});
  ButtonLabel(watch, "Watch Video", 44, theme::GREEN_BUTTON_INK);
  engine::RectTransform* loading = Box(scene, "Loading", at, {1, 0.5f}, {320, 50}, {-190, -80});
  KeyLabel(scene, "LoadingText", &loading->transform(), "Loading", 34, theme::HINT_INK);
  // Hidden at the start and handed to the VideoAdsButton below, which decides when it shows. It
  // lies directly under the watch button: both the button's lower edge and this box's upper edge
  // are at -55.
  loading->gameObject().SetActive(false);
  // The ad manager is passed at construction, so BuildStoreServices must already have stored it in
  // the parts.
  auto* video = watch->gameObject().AddComponent<VideoAdsButton>(VideoAdsButton::References{parts.videoAdsManager});
  video->loadingText = &loading->gameObject();
  watch->onClick.AddListener([video] { video->ShowAds(); });
  item->button = watch;
  item->videoAdsButton = video;
  menu.watchAdsForGemItem = item;
}

// Makes one fully wired card for PurchaseMenu to use as its template. Every reference a perk card
// needs has to be set here, since the menu is given only this card, the holder and the pool.
PerkItem* BuildPerkTemplate(engine::Scene& scene, engine::Transform* holder, Assets& assets) {
  engine::Image* card = ui::CreateImage(scene, "PerkItem", holder, engine::Color::White(),
                                        assets.SpriteAt("ui/card_pack.svg"));
  auto* item = card->gameObject().AddComponent<PerkItem>();
  engine::Transform* at = &card->transform();
  item->image = Picture(scene, "PerkIcon", at, assets, "ui/icon_gems.svg", {0.5f, 1}, {80, 80}, {0, -55});
  engine::RectTransform* description = Box(scene, "Description", at, {0.5f, 1}, {316, 96}, {0, -143});
  item->descriptionText = Label(scene, "DescriptionText", &description->transform(), 27, theme::INK);
  engine::Button* buy = SpriteButton(scene, "GemButton", at, assets, "ui/button_enabled.svg", {0.5f, 0}, {240, 72},
                                     {0, 46});
  Picture(scene, "GemIcon", &buy->transform(), assets, "ui/icon_gems.svg", {0, 0.5f}, {48, 48}, {55, 2});
  engine::RectTransform* cost = Box(scene, "Cost", &buy->transform(), {0, 0.5f}, {140, 64}, {150, 2});
  item->gemCostText = Label(scene, "GemCostText", &cost->transform(), 40, theme::GREEN_BUTTON_INK);
  item->gemButton = buy;
  // Covers the strip that the gem button occupies: 6 to 90 above the card's lower edge, against 10
  // to 82 for the button. It starts hidden so that a fresh card shows its price rather than both
  // on top of each other.
  engine::RectTransform* duration = Box(scene, "Duration", at, {0.5f, 0}, {316, 84}, {0, 48});
  item->durationText = Label(scene, "DurationText", &duration->transform(), 32, theme::HINT_INK);
  duration->gameObject().SetActive(false);

  item->messageMenuID = &assets.menus.messageMenuID;
  item->notEnoughGemMenuID = &assets.menus.notEnoughGemMenuID;
  item->networkSaveMeEvent = &assets.channels.networkSaveMeEvent;
  item->updateGemEvent = &assets.channels.updateGemEvent;
  item->updateGoldEvent = &assets.channels.updateGoldEvent;
  item->addPerkEvent = &assets.channels.addPerkEvent;
  item->openMenuWithDataEvent = &assets.channels.openMenuWithDataEvent;
  // The field and the channel have different names here. This is a separate channel from the one
  // on the line above, so the two must not be swapped or merged.
  item->openMenuWithLongDataEvent = &assets.channels.openAnotherMenuWithData;
  item->playerPrefSO = &assets.playerPrefSO;
  item->localization = assets.localization;
  return item;
}

// The box fits three columns and two rows exactly: 3 * 340 + 2 * 20 = 1060 wide and 2 * 380 + 20 =
// 780 high. A seventh pack would need a third row, for which the box has no room; the rows below
// would have to move down.
void BuildPackGrid(engine::Scene& scene, engine::Transform* panel, Assets& assets, const SceneParts& parts,
                   PurchaseMenu& menu) {
  engine::RectTransform* caption = Box(scene, "PacksCaption", panel, {0.5f, 1}, {1000, 70}, {0, -300});
  KeyLabel(scene, "PacksCaptionText", &caption->transform(), "Gems", 50, theme::HINT_INK);
  engine::RectTransform* grid = Box(scene, "Packs", panel, {0.5f, 1}, {1060, 780}, {0, -735});
  auto* layout = grid->gameObject().AddComponent<engine::GridLayoutGroup>();
  layout->cellSize = {340, 380};
  layout->spacing = {20, 20};
  layout->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  layout->constraintCount = 3;
  // The buttons are added in the order of the collection, so the button at an index starts with
  // the pack at the same index.
  for (const IapModel& pack : assets.iapCollection.iapModels) {
    menu.purchaseButtons.push_back(BuildPackButton(scene, &grid->transform(), assets, parts, pack));
  }
}

// Places its sections by fixed offsets from the panel's top edge: title, gem count, packs, watch
// row, perks. Changing the height of one section means shifting each one after it by hand.
PurchaseMenu* BuildShop(engine::Scene& scene, engine::Transform* canvas, Assets& assets, const SceneParts& parts) {
  engine::RectTransform* root = Screen(scene, "PurchaseMenu", canvas, 0.6f);
  engine::Image* panel = Panel(scene, &root->transform(), assets, {1160, 2440}, {0, -40});
  engine::Transform* at = &panel->transform();
  // Added before the close button and the sections, because they capture the menu or store their
  // widgets in it.
  auto* menu = root->gameObject().AddComponent<PurchaseMenu>();
  Picture(scene, "ShopIcon", at, assets, "ui/icon_shop.svg", {0.5f, 1}, {110, 110}, {-200, -110});
  engine::RectTransform* title = Box(scene, "Title", at, {0.5f, 1}, {400, 130}, {60, -110});
  KeyLabel(scene, "TitleText", &title->transform(), "Shop", 80, theme::INK);
  CloseButton(scene, at, assets, menu);
  Picture(scene, "GemIcon", at, assets, "ui/icon_gems.svg", {0.5f, 1}, {80, 80}, {-110, -220});
  engine::RectTransform* gems = Box(scene, "Gems", at, {0.5f, 1}, {300, 90}, {60, -220});
  menu->gemText = Label(scene, "GemText", &gems->transform(), 64, theme::INK);

  BuildPackGrid(scene, at, assets, parts, *menu);
  BuildWatchItem(scene, at, assets, parts, *menu);

  engine::RectTransform* caption = Box(scene, "PerksCaption", at, {0.5f, 1}, {1000, 70}, {0, -1480});
  KeyLabel(scene, "PerksCaptionText", &caption->transform(), "Perks", 50, theme::HINT_INK);
  // Holds nine cards: 3 * 340 + 2 * 20 = 1060 wide and 3 * 270 + 2 * 20 = 850 high. Its lower edge
  // is at -2375, which leaves 65 to the bottom of the 2440 high panel.
  engine::RectTransform* holder = Box(scene, "PerkItems", at, {0.5f, 1}, {1060, 850}, {0, -1950});
  auto* layout = holder->gameObject().AddComponent<engine::GridLayoutGroup>();
  layout->cellSize = {340, 270};
  layout->spacing = {20, 20};
  layout->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  layout->constraintCount = 3;
  menu->perkItemTemplate = BuildPerkTemplate(scene, &holder->transform(), assets);
  menu->itemHolder = &holder->transform();

  menu->playerPrefSO = &assets.playerPrefSO;
  menu->perkCollection = &assets.perkCollection;
  menu->dynamicPoolSO = &assets.dynamicPoolSO;
  menu->iapManager = parts.iapManager;
  // The same channel is given to IapManager in BuildStoreServices, which is how the shop learns
  // that the packs are ready without the manager knowing the shop. The gem channel below is
  // likewise shared with the manager, the watch row and the perk cards, so the count at the top
  // follows them all.
  Listen(assets.channels.onIapInitializedEvent, menu, &PurchaseMenu::InitPurchaseButtons);
  Listen(assets.channels.updateGemEvent, menu, &PurchaseMenu::UpdateGemText);
  return menu;
}

// Offers two packs side by side, one meant to cover the shortfall and one fixed as the best value.
// The packs set here are starting values; the menu also gets the collection and the manager, so
// that it can choose again.
NotEnoughGemMenu* BuildNotEnoughGem(engine::Scene& scene, engine::Transform* canvas, Assets& assets,
                                    const SceneParts& parts) {
  engine::RectTransform* root = Screen(scene, "NotEnoughGemMenu", canvas, 0.5f);
  engine::Image* panel = Panel(scene, &root->transform(), assets, {1000, 1000}, {0, 60});
  engine::Transform* at = &panel->transform();
  auto* menu = root->gameObject().AddComponent<NotEnoughGemMenu>();
  engine::RectTransform* title = Box(scene, "Title", at, {0.5f, 1}, {700, 130}, {0, -110});
  KeyLabel(scene, "TitleText", &title->transform(), "Not Enough Gems", 72, theme::INK);
  CloseButton(scene, at, assets, menu);
  engine::RectTransform* text = Box(scene, "Description", at, {0.5f, 1}, {860, 120}, {0, -240});
  KeyLabel(scene, "DescriptionText", &text->transform(), "Not Enough Gems Description", 44, theme::INK);
  const IapModel* best = assets.iapCollection.Get(BEST_VALUE_PACK);
  // An empty collection gives a default pack, because front() on an empty container is undefined.
  // Both buttons then still exist, and the menu's two button pointers are set in every case.
  const IapModel first = assets.iapCollection.iapModels.empty() ? IapModel{} : assets.iapCollection.iapModels.front();
  // Two cells of 340 and a gap of 40 fill the width of 720, so the cell centres lie 190 to either
  // side of the middle. The caption below uses that same 190 to stand over the right-hand cell,
  // and its lower edge at 500 clears the offers' upper edge at 490. Adding the best value button
  // second is what puts it under the caption.
  engine::RectTransform* offers = Box(scene, "Offers", at, {0.5f, 0}, {720, 380}, {0, 300});
  auto* layout = offers->gameObject().AddComponent<engine::GridLayoutGroup>();
  layout->cellSize = {340, 380};
  layout->spacing = {40, 0};
  menu->justEnoughPurchaseButton = BuildPackButton(scene, &offers->transform(), assets, parts, first);
  menu->bestValuePurchaseButton = BuildPackButton(scene, &offers->transform(), assets, parts,
                                                  best != nullptr ? *best : first);
  engine::RectTransform* bestCaption = Box(scene, "BestValue", at, {0.5f, 0}, {340, 60}, {190, 530});
  KeyLabel(scene, "BestValueText", &bestCaption->transform(), "Best Value", 44, theme::HINT_INK);
  menu->iapCollection = &assets.iapCollection;
  menu->iapManager = parts.iapManager;
  Listen(assets.channels.onIapInitializedEvent, menu, &NotEnoughGemMenu::InitPurchaseButtons);
  return menu;
}

// ---- the test services' panels ----

TestVideoPanel* BuildVideoPanel(engine::Scene& scene, engine::Transform* canvas, Assets& assets) {
  // Opaque and spread over the whole canvas, so neither the picture nor the touches of the game
  // come through while it is up.
  engine::RectTransform* root = Screen(scene, "TestVideoPanel", canvas, 1);
  engine::Transform* at = &root->transform();
  auto* panel = root->gameObject().AddComponent<TestVideoPanel>();
  engine::RectTransform* banner = Box(scene, "Banner", at, {0.5f, 1}, {1100, 120}, {0, -260});
  KeyLabel(scene, "BannerText", &banner->transform(), "Test Video", 84, TEST_MARK);
  engine::RectTransform* notice = Box(scene, "Notice", at, {0.5f, 1}, {1000, 140}, {0, -390});
  KeyLabel(scene, "NoticeText", &notice->transform(), "Test Video Notice", 42, theme::LIGHT);

  engine::Image* card = Panel(scene, at, assets, {860, 620}, {0, 60});
  card->raycastTarget = false;
  panel->card = ui::RectOf(card->transform());
  Picture(scene, "Alpaca", &card->transform(), assets, "alpaca_wave.svg", {0.5f, 0.5f}, {220, 220}, {-20, 120});
  // Added after the alpaca so that it is drawn in front: the two overlap between 10 and 90 above
  // the card's centre, which makes the alpaca appear to stand in the boat.
  Picture(scene, "Boat", &card->transform(), assets, "boat.svg", {0.5f, 0.5f}, {420, 260}, {0, -40});
  Picture(scene, "VideoIcon", &card->transform(), assets, "ui/icon_video.svg", {1, 1}, {110, 110}, {-80, -80});

  engine::RectTransform* countdown = Box(scene, "Countdown", at, {0.5f, 0.5f}, {900, 110}, {0, -390});
  panel->countdownText = Label(scene, "CountdownText", &countdown->transform(), 64, theme::LIGHT);
  // Shares the upper right corner with the close button made below, and the two would overlap if
  // both were active. The panel therefore gets each one's game object, not just its click, and can
  // show one at a time.
  engine::Button* skip = ui::CreateButton(scene, "SkipButton", at, "");
  if (auto* image = skip->GetComponent<engine::Image>()) image->sprite = assets.SpriteAt("ui/button_disabled.svg");
  ui::RectOf(skip->transform())->Pin({1, 1}, CENTRE, {240, 110}, {-160, -110});
  ButtonLabel(skip, "Skip", 44, theme::INK);
  skip->onClick.AddListener([panel] { panel->OnSkip(); });
  panel->skipButton = &skip->gameObject();
  engine::Button* close = SpriteButton(scene, "CloseButton", at, assets, "ui/icon_close.svg", {1, 1}, {150, 150},
                                       {-110, -110});
  close->onClick.AddListener([panel] { panel->OnClose(); });
  panel->closeButton = &close->gameObject();
  panel->localization = assets.localization;
  // The panel starts hidden. Its component and pointers stay valid while the object is inactive,
  // so it can be switched on later without being built again.
  root->gameObject().SetActive(false);
  return panel;
}

TestPaymentSheet* BuildPaymentSheet(engine::Scene& scene, engine::Transform* canvas, Assets& assets) {
  engine::RectTransform* root = Screen(scene, "TestPaymentSheet", canvas, 0.55f);
  auto* sheet = root->gameObject().AddComponent<TestPaymentSheet>();
  engine::Image* panel = ui::CreateImage(scene, "Sheet", &root->transform(), engine::Color::White(),
                                         assets.SpriteAt("ui/sheet_test_store.svg"));
  // The centre lies half the sheet's height (520 of 1040) above the bottom edge, so the sheet
  // rests exactly on the bottom of the canvas. Change both numbers together, or it will float or
  // be cut off.
  ui::RectOf(panel->transform())->Pin({0.5f, 0}, CENTRE, {1242, 1040}, {0, 520});
  engine::Transform* at = &panel->transform();
  engine::RectTransform* banner = Box(scene, "Banner", at, {0.5f, 1}, {1000, 110}, {0, -95});
  KeyLabel(scene, "BannerText", &banner->transform(), "Test Store", 72, theme::LIGHT);
  engine::RectTransform* notice = Box(scene, "Notice", at, {0.5f, 1}, {1040, 120}, {0, -265});
  KeyLabel(scene, "NoticeText", &notice->transform(), "Test Store Notice", 40, theme::INK);
  engine::RectTransform* product = Box(scene, "Product", at, {0.5f, 1}, {1040, 90}, {0, -390});
  sheet->productText = Label(scene, "ProductText", &product->transform(), 52, theme::INK);
  engine::RectTransform* price = Box(scene, "Price", at, {0.5f, 1}, {1040, 110}, {0, -500});
  sheet->priceText = Label(scene, "PriceText", &price->transform(), 80, theme::INK);
  // Cancel and buy mirror each other around the middle: centres at -250 and 250 and a width of 440
  // leave a gap of 60 between them.
  engine::Button* cancel = SpriteButton(scene, "CancelButton", at, assets, "ui/button_disabled.svg", {0.5f, 0},
                                        {440, 150}, {-250, 160});
  ButtonLabel(cancel, "Cancel", 56, theme::INK);
  cancel->onClick.AddListener([sheet] { sheet->OnCancel(); });
  engine::Button* buy = SpriteButton(scene, "BuyButton", at, assets, "ui/button_enabled.svg", {0.5f, 0}, {440, 150},
                                     {250, 160});
  ButtonLabel(buy, "Buy", 56, theme::GREEN_BUTTON_INK);
  buy->onClick.AddListener([sheet] { sheet->OnBuy(); });
  root->gameObject().SetActive(false);
  return sheet;
}

}  // namespace

// The managers get plain pointers to the ad and purchase services, which Assets keeps owning, so
// those services must be created before this call. The parts are taken by non-const reference
// because the two managers are handed back through them.
void BuildStoreServices(engine::Scene& scene, Assets& assets, SceneParts& parts) {
  auto* ads = scene.CreateGameObject("VideoAdsManager")
                  ->AddComponent<VideoAdsManager>(VideoAdsManager::References{assets.services.adService.get()});
  ads->placementId = assets.services.settings.ads.placement;
  ads->adServiceGameId = assets.services.settings.ads.gameId;
  parts.videoAdsManager = ads;

  auto* iap = scene.CreateGameObject("IapManager")
                  ->AddComponent<IapManager>(IapManager::References{assets.services.purchaseService.get(),
                                                                    &assets.playerPrefSO, &assets.iapCollection});
  iap->onIapInitializedEvent = &assets.channels.onIapInitializedEvent;
  iap->networkSaveMeEvent = &assets.channels.networkSaveMeEvent;
  iap->updateGemEvent = &assets.channels.updateGemEvent;
  parts.iapManager = iap;
}

void BuildStoreScreens(engine::Scene& scene, Assets& assets, const SceneParts& parts) {
  // The buttons and menus are built around all three of these, so without any one of them nothing
  // is created: no store menus, no shop button, and the panel pointers in the services stay as
  // they were.
  if (parts.menuManager == nullptr || parts.iapManager == nullptr || parts.videoAdsManager == nullptr) return;
  // Texts built here do not ask for the language font themselves. BuildScreens gives it to the
  // texts that already exist, so this function has to run before that one.
  engine::Canvas* canvas = ui::CreateCanvas(scene, "StoreCanvas", STORE_SORT_ORDER);
  PurchaseMenu* shop = BuildShop(scene, &canvas->transform(), assets, parts);
  Register(*shop, assets.menus.purchaseMenuID, assets, *parts.menuManager);
  // Shares the shop's canvas and is added after it, so it is drawn in front when a perk card in
  // the open shop leads to it. Building it first would put it behind the shop.
  NotEnoughGemMenu* notEnough = BuildNotEnoughGem(scene, &canvas->transform(), assets, parts);
  Register(*notEnough, assets.menus.notEnoughGemMenuID, assets, *parts.menuManager);
  // The HUD is optional: without it the shop is still registered and can be opened through its
  // identifier, only the button is left out.
  if (parts.inGameUi != nullptr) {
    AddHudMenuButton(scene, *parts.inGameUi, assets, HudMenuSlot::Shop, "ShopButton", "ui/icon_shop.svg",
                     assets.menus.purchaseMenuID);
  }

  engine::Canvas* panels = ui::CreateCanvas(scene, "ServicePanelsCanvas", SERVICE_PANELS_SORT_ORDER);
  // The panels are stored in the services rather than in the parts, since it is the test ad and
  // purchase services that show them. They are not registered with the menu manager, so its list
  // of menus does not include them.
  assets.services.videoPanel = BuildVideoPanel(scene, &panels->transform(), assets);
  assets.services.paymentSheet = BuildPaymentSheet(scene, &panels->transform(), assets);
}

}  // namespace driftline
