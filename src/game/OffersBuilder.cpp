/*
 * Builds the two offers that can end in a rewarded video: the bird in the sky with its dialog, and
 * the offline earnings dialog. BuildOffers creates the bird as a world object and both dialogs on
 * a canvas of their own, and stores all three in the scene parts. The bird's controller holds the
 * ID under which its dialog is registered. Each dialog has one button wired by WatchVideo, which
 * gives the menu a RewardedVideo to attach its success callback to. The menu manager and video
 * manager must already be in the parts when this runs.
 */
#include "game/OffersBuilder.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/MenuManager.h"
#include "game/Assets.h"
#include "game/Game.h"
#include "game/ScreenKit.h"
#include "game/Theme.h"
#include "perks/BirdAdsConfirmationMenu.h"
#include "perks/BirdController.h"
#include "perks/IdleGoldMenu.h"
#include "primitives/Listen.h"
#include "perks/RewardedVideo.h"
#include "screens/KeyBoundText.h"
#include "store/VideoAdsButton.h"

namespace driftline {

namespace ui = engine::ui;
using engine::Vector2;

namespace {

using kit::PinAt;
using kit::Register;

// Above the screens (5), under the message dialog (10).
constexpr int OFFERS_SORT_ORDER = 6;
// The sky between the HUD's labels and the water, over the islands; the bird waits off
// the right edge. Clear of the autoplay's and the tests' taps on the water.
constexpr Vector2 BIRD_START{3.6f, 2.3f};
// The start height of 2.3 lies inside this range of 1.75 to 2.5; keep it so when changing either
// bound.
constexpr float BIRD_MIN_Y = 1.75f;
constexpr float BIRD_MAX_Y = 2.5f;
constexpr Vector2 BIRD_BOX{0.8f, 0.7f};
constexpr int BIRD_SORTING_ORDER = 2;  // in the sky, behind the boat
// The middle frame is listed twice, so a cycle goes 0, 1, 2, 1 and back to 0 without a jump from
// the last pose to the first.
constexpr const char* BIRD_FRAMES[] = {"bird/visitor_0.svg", "bird/visitor_1.svg", "bird/visitor_2.svg",
                                       "bird/visitor_1.svg"};

// Makes two objects: an area called name, pinned to the parent's top centre, and inside it the
// text that fills it. The text is returned, so code that wants the area has to go through the
// text's parent.
engine::Text* Label(engine::Scene& scene, const char* name, engine::Transform* parent, Vector2 size, Vector2 at,
                    float fontSize, engine::Color color) {
  engine::RectTransform* area = ui::CreateUiObject(scene, name, parent);
  PinAt(area, {0.5f, 1}, size, at);
  engine::Text* text = ui::CreateText(scene, std::string(name) + "Text", &area->transform(), "", fontSize);
  text->color = color;
  text->alignment = engine::TextAnchor::MiddleCenter;
  ui::RectOf(text->transform())->Stretch();
  return text;
}

// The text starts empty. The KeyBoundText beside it carries the localisation key, so callers pass
// a key here and not the words to show.
engine::Text* KeyLabel(engine::Scene& scene, const char* name, engine::Transform* parent, const char* key, Vector2 size,
                       Vector2 at, float fontSize, engine::Color color) {
  engine::Text* text = Label(scene, name, parent, size, at, fontSize, color);
  auto* bound = text->gameObject().AddComponent<KeyBoundText>();
  bound->textLabel = text;
  bound->key = key;
  return text;
}

// The sprite may be null, as for the perk icon, which gets its art later. The aspect is kept, so
// size is the box the art fits into and not its exact shape.
engine::Image* Picture(engine::Scene& scene, const char* name, engine::Transform* parent, const engine::Sprite* sprite,
                       Vector2 size, Vector2 at) {
  engine::Image* image = ui::CreateImage(scene, name, parent, engine::Color::White(), sprite);
  PinAt(ui::RectOf(image->transform()), {0.5f, 1}, size, at);
  image->preserveAspect = true;
  image->raycastTarget = false;
  return image;
}

// A dimmed screen that takes every touch and a panel on it.
engine::Image* DialogPanel(engine::Scene& scene, engine::Transform* root, Assets& assets, Vector2 size) {
  engine::Image* dim = ui::CreateImage(scene, "Dim", root, engine::Color{0.02f, 0.05f, 0.12f, 0.55f});
  ui::RectOf(dim->transform())->Stretch();
  engine::Image* panel = ui::CreateImage(scene, "Panel", root, engine::Color::White(), assets.SpriteAt("ui/panel.svg"));
  PinAt(ui::RectOf(panel->transform()), {0.5f, 0.5f}, size);
  return panel;
}

// Buttons are placed from the panel's bottom centre, with y counting upwards, while labels and
// pictures are placed from the top centre. Changing the panel's height therefore shifts the two
// groups against each other.
engine::Button* DialogButton(engine::Scene& scene, const char* name, engine::Transform* panel, Assets& assets,
                             const char* art, const char* key, engine::Color ink, Vector2 size, Vector2 at) {
  engine::Button* button = ui::CreateButton(scene, name, panel, "");
  PinAt(ui::RectOf(button->transform()), {0.5f, 0}, size, at);
  if (auto* image = button->GetComponent<engine::Image>()) image->sprite = assets.SpriteAt(art);
  // The button is created with an empty caption; its text is bound to a key here, in the same way
  // as KeyLabel does it.
  if (engine::Text* label = button->GetComponentInChildren<engine::Text>()) {
    label->fontSize = 52;
    label->color = ink;
    auto* bound = label->gameObject().AddComponent<KeyBoundText>();
    bound->textLabel = label;
    bound->key = key;
  }
  return button;
}

// The offers live below the store's layer: they reach its watch-video button through this.
class VideoAdsButtonLink : public engine::ComponentOf<VideoAdsButtonLink>, public RewardedVideo {
 public:
  // Null until WatchVideo sets it. Init calls straight through this pointer, so it must be set
  // first.
  VideoAdsButton* button = nullptr;
  void Init(GameDelegate onShowAdsSuccess) override { button->Init(std::move(onShowAdsSuccess)); }
  // Without this, a cloned link would go on pointing at the original's button instead of the one
  // cloned along with it.
  void RemapReferences(const engine::CloneMap& map) override { map.Remap(button); }
};

// The film icon at the left of a watch-video button.
void VideoIcon(engine::Scene& scene, engine::Button& button, Assets& assets) {
  engine::Image* icon = ui::CreateImage(scene, "VideoIcon", &button.transform(), engine::Color::White(),
                                        assets.SpriteAt("ui/icon_video.svg"));
  PinAt(ui::RectOf(icon->transform()), {0, 0.5f}, {84, 84}, {58, 4});
  // The icon lies on the button, so it must not take the touches meant for it.
  icon->raycastTarget = false;
  icon->preserveAspect = true;
  // The label keeps to the right of the icon.
  if (engine::Text* label = button.GetComponentInChildren<engine::Text>())
    ui::RectOf(label->transform())->Stretch(120, 24, 0, 0);
}

// The press waits for a video with the loading label showing under the button, then plays it.
RewardedVideo* WatchVideo(engine::Scene& scene, engine::Button& button, Assets& assets, const SceneParts& parts) {
  // Puts three things on the given button: the icon, the VideoAdsButton that does the work, and
  // the link that is returned. The menus keep only the link, as a RewardedVideo.
  VideoIcon(scene, button, assets);
  auto* video = button.gameObject().AddComponent<VideoAdsButton>(VideoAdsButton::References{parts.videoAdsManager});
  engine::RectTransform* loading = ui::CreateUiObject(scene, "LoadingText", &button.transform());
  PinAt(loading, {0.5f, 0}, {600, 60}, {0, -70});
  engine::Text* label = ui::CreateText(scene, "Label", &loading->transform(), "", 40);
  ui::RectOf(label->transform())->Stretch();
  label->alignment = engine::TextAnchor::MiddleCenter;
  label->color = theme::HINT_INK;
  auto* bound = label->gameObject().AddComponent<KeyBoundText>();
  bound->textLabel = label;
  bound->key = "Loading";
  // Hidden from the start; the video button is given the object so that it can show it while
  // waiting.
  loading->gameObject().SetActive(false);
  video->loadingText = &loading->gameObject();
  // The captured pointer is a component of this same button object, so listener and target belong
  // together.
  button.onClick.AddListener([video] { video->ShowAds(); });
  auto* link = button.gameObject().AddComponent<VideoAdsButtonLink>();
  link->button = video;
  return link;
}

// ---- the bird ----

// Taps that no control took reach the world's colliders; the bird is the one that listens.
void DeliverWorldTaps(engine::GameObject& bird, Assets& assets, const SceneParts& parts) {
  // Copied out as a pointer because the listener stays after this call, when a reference to parts
  // might no longer be valid.
  const engine::Camera* camera = parts.camera;
  Listen(bird, assets.channels.mouseDownEvent, [camera](Vector2 position, bool newTouch, int) {
    // The physics world is looked up at each tap and not captured, so a tap that finds none active
    // is dropped. Events with newTouch false are dropped too, which keeps one press from counting
    // as several taps.
    engine::Physics2D* physics = engine::Physics2D::active();
    if (newTouch && physics != nullptr && camera != nullptr) physics->DeliverTap(position, *camera);
  });
}

// Builds the bird outside any canvas: it lives in world space, and its positions and box are in
// world units, not canvas units.
BirdController* BuildBird(engine::Scene& scene, Assets& assets, const SceneParts& parts) {
  engine::GameObject* object = scene.CreateGameObject("Bird");
  object->transform().SetPosition({BIRD_START.x, BIRD_START.y, 0});
  auto* box = object->AddComponent<engine::BoxCollider2D>(BIRD_BOX);
  // As a trigger the box detects contact without pushing other bodies about.
  box->SetIsTrigger(true);
  // Off at first, so the waiting bird cannot be tapped before its collider is switched on.
  box->SetEnabled(false);
  BirdController* bird = AddBirdController(
      *object, {.boxCollider2D = box, .birdAdsConfirmationMenuID = &assets.menus.birdAdsConfirmationMenuID},
      assets.channels);
  bird->mainCamera = parts.camera;
  bird->startPos = BIRD_START;
  bird->minYPos = BIRD_MIN_Y;
  bird->maxYPos = BIRD_MAX_Y;
  for (const char* frame : BIRD_FRAMES) bird->flightFrames.push_back(assets.SpriteAt(frame));
  // Must follow the loop above: front() needs at least one frame in the list.
  bird->spriteRenderer = object->AddComponent<engine::SpriteRenderer>(bird->flightFrames.front(), BIRD_SORTING_ORDER);
  DeliverWorldTaps(*object, assets, parts);
  return bird;
}

// Lays out the bird's dialog and wires its menu. Fixed wording is bound to keys, while the perk's
// icon, description and duration start blank and are stored in the menu, since they depend on the
// perk on offer.
BirdAdsConfirmationMenu* BuildBirdOffer(engine::Scene& scene, engine::Transform* canvas, Assets& assets,
                                        const SceneParts& parts) {
  engine::RectTransform* root = ui::CreateUiObject(scene, "BirdAdsConfirmationMenu", canvas);
  root->Stretch();
  auto* menu = root->gameObject().AddComponent<BirdAdsConfirmationMenu>();
  engine::Image* panel = DialogPanel(scene, &root->transform(), assets, {1040, 1160});
  engine::Transform* p = &panel->transform();

  Picture(scene, "Bird", p, assets.SpriteAt("bird/visitor_0.svg"), {260, 260}, {0, -20});
  KeyLabel(scene, "Offer", p, "Bird Offer Description", {940, 170}, {0, -280}, 50, theme::INK);
  menu->perkIcon = Picture(scene, "PerkIcon", p, nullptr, {170, 170}, {0, -470});
  menu->perkDescriptionText = Label(scene, "PerkDescription", p, {900, 170}, {0, -650}, 50, theme::INK);
  menu->durationText = Label(scene, "Duration", p, {600, 80}, {0, -820}, 48, theme::HINT_INK);

  engine::Button* close = ui::CreateButton(scene, "CloseButton", p, "");
  PinAt(ui::RectOf(close->transform()), {1, 1}, {130, 130}, {-40, -40});
  if (auto* image = close->GetComponent<engine::Image>()) {
    image->sprite = assets.SpriteAt("ui/icon_close.svg");
    image->preserveAspect = true;
  }
  close->onClick.AddListener([menu] { menu->CloseMenu(); });
  engine::Button* watch = DialogButton(scene, "WatchVideoButton", p, assets, "ui/button_gold.svg", "Watch Video",
                                       theme::GOLD_BUTTON_INK, {640, 160}, {0, 90});
  // No other listener is added to this button: a press goes to the video, and what follows a
  // finished one is up to the callback the menu gives to the link.
  menu->videoAdsButton = WatchVideo(scene, *watch, assets, parts);

  menu->perkCollection = &assets.perkCollection;
  menu->playerPrefSO = &assets.playerPrefSO;
  menu->localization = assets.localization;
  ChannelCatalogue& c = assets.channels;
  menu->showBirdAdsCompleteEvent = &c.showBirdAdsCompleteEvent;
  menu->addPerkEvent = &c.addPerkEvent;
  menu->networkSaveMeEvent = &c.networkSaveMeEvent;
  menu->updateGemEvent = &c.updateGemEvent;
  menu->updateGoldEvent = &c.updateGoldEvent;
  // Closing by the back key is allowed here, as by the close button; the offline earnings dialog
  // below forbids it.
  menu->SetCanCloseWithAndroidBackButton(true);
  // Comes last, once the menu's widgets, data and events are all set.
  Register(*menu, assets.menus.birdAdsConfirmationMenuID, assets, *parts.menuManager);
  return menu;
}

// ---- offline earnings ----

IdleGoldMenu* BuildIdleGold(engine::Scene& scene, engine::Transform* canvas, Assets& assets, const SceneParts& parts) {
  engine::RectTransform* root = ui::CreateUiObject(scene, "IdleGoldMenu", canvas);
  root->Stretch();
  auto* menu = root->gameObject().AddComponent<IdleGoldMenu>();
  engine::Image* panel = DialogPanel(scene, &root->transform(), assets, {1040, 1200});
  engine::Transform* p = &panel->transform();

  KeyLabel(scene, "Title", p, "Welcome Back", {900, 130}, {0, -50}, 84, theme::INK);
  KeyLabel(scene, "Description", p, "Idle Gold Description", {900, 160}, {0, -190}, 50, theme::INK);
  Picture(scene, "GoldPile", p, assets.SpriteAt("ui/gold_pile.svg"), {200, 200}, {0, -360});
  menu->goldNormalBgSprite = assets.SpriteAt("ui/idle_gold_bg.svg");
  menu->goldDoubleBgSprite = assets.SpriteAt("ui/idle_gold_bg_double.svg");
  // Starts with the normal background. The menu keeps the image and both sprites, so it can switch
  // to the doubled look and back.
  menu->goldBg = ui::CreateImage(scene, "GoldBg", p, engine::Color::White(), menu->goldNormalBgSprite);
  PinAt(ui::RectOf(menu->goldBg->transform()), {0.5f, 1}, {720, 200}, {0, -580});
  menu->goldBg->raycastTarget = false;
  menu->idleGoldText = ui::CreateText(scene, "IdleGoldText", &menu->goldBg->transform(), "", 96);
  ui::RectOf(menu->idleGoldText->transform())->Stretch(30, 30, 10, 10);
  menu->idleGoldText->alignment = engine::TextAnchor::MiddleCenter;
  menu->idleGoldText->color = theme::INK;
  // A long amount stays on one line instead of breaking in the middle of the number.
  menu->idleGoldText->wrap = false;
  engine::Text* perkNote = KeyLabel(scene, "DoubleAmountPerk", p, "Idle Gold Perk Active", {900, 80}, {0, -800}, 46,
                                    theme::HINT_INK);
  // The menu gets the area around the note, not the text itself, so switching it off hides the
  // whole line.
  menu->doubleAmountPerkText = &perkNote->transform().parent()->gameObject();

  // Measured from the panel's centre, this button spans -430 to -30 and the next one 10 to 450.
  // That leaves 40 units between them and keeps both inside the panel's half width of 520.
  engine::Button* claim = DialogButton(scene, "ClaimButton", p, assets, "ui/button_enabled.svg", "Claim",
                                       theme::GREEN_BUTTON_INK, {400, 150}, {-230, 90});
  claim->onClick.AddListener([menu] { menu->ClaimGold(); });
  engine::Button* twice = DialogButton(scene, "ClaimDoubleButton", p, assets, "ui/button_gold.svg", "Claim Double",
                                       theme::GOLD_BUTTON_INK, {440, 150}, {230, 90});
  // The doubled claim has no direct listener: unlike the plain one, it goes through the video
  // first.
  menu->videoAdsButton = WatchVideo(scene, *twice, assets, parts);

  menu->playerPrefSO = &assets.playerPrefSO;
  menu->updateGoldEvent = &assets.channels.updateGoldEvent;
  menu->networkSaveMeEvent = &assets.channels.networkSaveMeEvent;
  // Gold on offer is never lost to the back key: it stays until claimed.
  menu->SetCanCloseWithAndroidBackButton(false);
  Register(*menu, assets.menus.idleGoldMenuID, assets, *parts.menuManager);
  return menu;
}

}  // namespace

void BuildOffers(engine::Scene& scene, Assets& assets, SceneParts& parts) {
  // Without either manager no offer is built and the three parts keep the values they had.
  // Register dereferences the menu manager and WatchVideo hands on the video manager, so both are
  // checked before anything is created.
  if (parts.menuManager == nullptr || parts.videoAdsManager == nullptr) return;
  engine::Canvas* canvas = ui::CreateCanvas(scene, "OffersCanvas", OFFERS_SORT_ORDER);
  parts.bird = BuildBird(scene, assets, parts);
  parts.birdAdsConfirmationMenu = BuildBirdOffer(scene, &canvas->transform(), assets, parts);
  parts.idleGoldMenu = BuildIdleGold(scene, &canvas->transform(), assets, parts);
}

}  // namespace driftline
