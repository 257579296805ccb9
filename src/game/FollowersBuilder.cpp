/*
 * Builds the followers' share of the scene: skin sprites, one Follower template, the
 * FollowerManager, the filling of the pools, and the follower screen. BuildFollowers runs the
 * steps in a fixed order, as later ones use pointers that earlier ones store: the damage text
 * template goes into the follower template, and BuildManager puts the manager in parts before
 * FillFollowerPools is given it. At run time the pieces meet through the channels in Assets: rows
 * are given the unlock and level-up events, the manager listens to them, and gold and rebirth
 * events refresh the rows. Components hold addresses of members of Assets, so it must outlive
 * them.
 */
#include "game/FollowersBuilder.h"

#include <cctype>
#include <string>

#include "companions/Follower.h"
#include "companions/FollowerItem.h"
#include "companions/FollowerManager.h"
#include "companions/FollowerMenu.h"
#include "companions/FollowerSkinModel.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "engine/render/AnimatorController.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteResolver.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "framework/MenuManager.h"
#include "game/Assets.h"
#include "game/Game.h"
#include "game/PoolFilling.h"
#include "game/ScreensBuilder.h"
#include "game/Theme.h"
#include "game/WorldAnchoredLabel.h"
#include "primitives/DynamicPoolSO.h"
#include "primitives/Listen.h"
#include "scenery/DamageText.h"
#include "scenery/FollowerPartArt.h"
#include "screens/InGameUi.h"
#include "screens/KeyBoundText.h"
#include "screens/LocaleText.h"

namespace driftline {

namespace ui = engine::ui;
using engine::Vector2;

namespace {

// Above the HUD (0) and the other screens (5), under the message dialog (10).
constexpr int FOLLOWER_SCREEN_SORT_ORDER = 6;
// The part art is 256 px at 160 px a unit; the actors stand about 0.6 units tall.
constexpr float ACTOR_SCALE = 0.4f;
// At ACTOR_SCALE this comes to 0.46 by 0.48 world units.
constexpr Vector2 CAPSULE_SIZE{1.15f, 1.2f};  // the body's outline, in the art's units
// The clips set the skin's position outright, so each of their keys has to include this offset
// too.
constexpr float SKIN_RAISE = 0.12f;  // the body sits this far below the art's centre
// Thirty-five followers show thirty-four numbers at most in a hundred hours of autoplay.
constexpr int FOLLOWER_DAMAGE_TEXTS_AT_LOAD = 48;
// The 200 high portrait leaves 25 above and below it in this height, and the 190 high action
// button leaves 30.
constexpr float ROW_HEIGHT = 250;

// Drawn back to front: the tail behind the body, the bow in front of all.
constexpr const char* PART_CATEGORIES[] = {"Tail", "Body", "Ear_L", "Ear_R", "Hair", "Eyes", "Bow"};
// Sorting orders count up from here along PART_CATEGORIES: 40 for the tail, 41 for the body, up to
// 46 for the bow.
constexpr int PART_SORT_BASE = 40;

// A bare part (no bow, no hair) shows this: no picture, no size, nothing drawn.
const engine::Sprite BLANK("blank", "", {0, 0});

// The cast to unsigned char is needed because std::tolower is undefined for negative values other
// than EOF, which a plain char may hold. "Ear_L" becomes "ear_l".
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Part and label go in as spelled, so a change to either name also changes the folder or file that
// is looked for.
std::string PartFile(std::string_view part, std::string_view label) {
  return "followers/parts/" + std::string(part) + "/" + std::string(label) + ".svg";
}

// Finds a template category in FOLLOWER_SKIN_PARTS by its lower-case form. An unknown one gives
// the table's size, one past its last index. BuildFollowerTemplate hands the result straight to
// Label, so each entry of PART_CATEGORIES needs its counterpart in that table.
size_t PartIndex(std::string_view category) {
  for (size_t part = 0; part < FOLLOWER_SKIN_PARTS.size(); ++part) {
    if (Lower(category) == FOLLOWER_SKIN_PARTS[part]) return part;
  }
  return FOLLOWER_SKIN_PARTS.size();
}

// A part's file holds its crop of the frame; pivoted on the frame's centre, every part of an
// actor stands on one spot and they make the animal.
const engine::Sprite* PartSprite(Assets& assets, std::string_view part, std::string_view label) {
  const FollowerPartArt::Crop crop = FollowerPartArt::CropOf(part);
  const engine::Vector2 pixels{static_cast<float>(crop.width), static_cast<float>(crop.height)};
  const float centre = FollowerPartArt::SIZE * 0.5f;
  // The pivot is the frame's centre measured from the crop's own corner. In a 256 px frame the
  // centre is 128, so a crop starting at x 40, y 100 gets the pivot 88, 28. A crop that starts
  // beyond the centre gets a negative value, a pivot outside its own picture.
  const engine::Vector2 pivot = engine::Sprite::PivotFromImagePixels(
      pixels, {centre - static_cast<float>(crop.x), centre - static_cast<float>(crop.y)});
  const std::string file = PartFile(part, label);
  // The new sprite's address goes on to the skin library, so followerPartSprites must not move its
  // elements when it grows.
  return &assets.followerPartSprites.emplace_back(std::string(part) + "_" + std::string(label), file, pixels,
                                                  engine::Sprite::DEFAULT_PIXELS_PER_UNIT, pivot);
}

// Every label of every part, filed under its category (the part's name as the template's
// resolvers spell it) and label.
void FillSkinLibrary(Assets& assets) {
  for (size_t part = 0; part < FOLLOWER_SKIN_PARTS.size(); ++part) {
    size_t count = 0;
    const std::string_view* labels = FollowerSkinModel::Labels(part, count);
    // Starts in the table's spelling and takes on the template's, so "ear_l" is filed as "Ear_L",
    // the name its resolver asks for.
    std::string category(FOLLOWER_SKIN_PARTS[part]);
    for (const char* name : PART_CATEGORIES) {
      if (Lower(name) == category) category = name;
    }
    for (size_t i = 0; i < count; ++i) {
      // The label for nothing gets an entry like any other, so a bare part still resolves; it
      // points to the shared BLANK and needs no file.
      const engine::Sprite* sprite = labels[i] == FollowerPartArt::NOTHING
                                         ? &BLANK
                                         : PartSprite(assets, FOLLOWER_SKIN_PARTS[part], labels[i]);
      assets.followerSkinLibrary.AddEntry(category, std::string(labels[i]), sprite);
    }
  }
}

// A small hop of the whole skin on every hit. Positions only: a skin drawn at one steady size
// keeps its rasterised parts, where a squash would draw them stretched every frame.
const engine::AnimatorController& CheerAnimation() {
  // Built once, on the first call, and kept to the end of the program, because the animator is
  // given its address.
  static const engine::AnimatorController controller = [] {
    engine::AnimatorController c;
    engine::AnimationClip& idle = c.AddClip(engine::AnimationClip("Idle", 1.6f, true));
    // The track name has to match the "Skin" child made in BuildFollowerTemplate. Two equal keys
    // hold the skin at its resting height.
    idle.AddPositionTrack("Skin").Key(0, {0, SKIN_RAISE, 0}).Key(1.6f, {0, SKIN_RAISE, 0});
    engine::AnimationClip& cheer = c.AddClip(engine::AnimationClip(Follower::CHEER, 0.36f));
    // The skin climbs from 0.12 to 0.47 in 0.16 s and is back 0.2 s later. Starting and ending at
    // Idle's height avoids a jump when the clips change. Under the root's scale of 0.4 the hop
    // measures 0.14 world units.
    cheer.AddPositionTrack("Skin")
        .Key(0, {0, SKIN_RAISE, 0})
        .Key(0.16f, {0, SKIN_RAISE + 0.35f, 0})
        .Key(0.36f, {0, SKIN_RAISE, 0});
    c.defaultClip = "Idle";
    c.AddTransition(engine::AnimatorTransition::OnTrigger("", Follower::CHEER, Follower::CHEER));
    c.AddTransition(engine::AnimatorTransition::AtEnd(Follower::CHEER, "Idle"));
    c.MarkBuilt();
    return c;
  }();
  return controller;
}

// Builds the number that the pool copies. The template stays under templates, while
// FillFollowerPools passes the holder on the HUD canvas for the copies. Wrapping is off, so a long
// number stays on one line.
DamageText* BuildDamageTextTemplate(engine::Scene& scene, Assets& assets, engine::Transform* templates) {
  engine::GameObject* number = scene.CreateGameObject("FollowerDamageText", templates);
  number->AddComponent<engine::RectTransform>()->Pin({0, 0}, {0.5f, 0.5f}, {360, 90});
  number->AddComponent<WorldAnchoredLabel>();
  auto* label = number->AddComponent<engine::Text>();
  label->color = theme::GOLD_TEXT;
  label->fontSize = 44;
  label->alignment = engine::TextAnchor::MiddleCenter;
  label->wrap = false;
  auto* damageText = number->AddComponent<DamageText>();
  damageText->damageText = label;
  damageText->dynamicPoolSO = &assets.dynamicPoolSO;
  damageText->localizationService = assets.localization;
  return damageText;
}

// Builds the actor that the pool copies: a root with the body, capsule, Follower and Animator, and
// a "Skin" child with one renderer and one resolver for each part. damageTextTemplate is not set
// here; BuildFollowers fills it in before the pools are set up.
Follower* BuildFollowerTemplate(engine::Scene& scene, Assets& assets, engine::Transform* templates,
                                engine::Transform* damageHolder) {
  engine::GameObject* root = scene.CreateGameObject("Follower", templates);
  // The scale sits on the root, so the skin and its parts shrink together and their own positions
  // stay in the art's units.
  root->transform().SetLocalScale({ACTOR_SCALE, ACTOR_SCALE, 1});
  auto* body = root->AddComponent<engine::Rigidbody2D>();
  // Keeps the actor upright when collisions push it.
  body->SetFreezeRotation(true);
  body->SetDrag(0.4f);
  auto* capsule = root->AddComponent<engine::CapsuleCollider2D>(CAPSULE_SIZE);
  engine::GameObject* skin = scene.CreateGameObject("Skin", &root->transform());
  skin->transform().SetLocalPosition({0, SKIN_RAISE, 0});
  int order = PART_SORT_BASE;
  // A default model supplies the labels the template's resolvers start with.
  const FollowerSkinModel plain;
  for (const char* category : PART_CATEGORIES) {
    engine::GameObject* part = scene.CreateGameObject(category, &skin->transform());
    // No sprite is given here: the resolver beside it names one by category and label from
    // followerSkinLibrary.
    part->AddComponent<engine::SpriteRenderer>(nullptr, order++);
    part->AddComponent<engine::SpriteResolver>(&assets.followerSkinLibrary, category,
                                               std::string(plain.Label(PartIndex(category))));
  }
  auto* follower = root->AddComponent<Follower>(
      Follower::References{.playerPrefSO = &assets.playerPrefSO,
                           .followerCollection = &assets.followerCollection,
                           .dynamicPoolSO = &assets.dynamicPoolSO,
                           .attackFishEvent = &assets.channels.attackFishEvent});
  follower->animator = root->AddComponent<engine::Animator>(&CheerAnimation());
  // The hop moves only the drawn skin, never the body: posed for drawn frames alone.
  follower->animator->SetCullingMode(engine::Animator::CullingMode::CullUpdateTransforms);
  follower->followerRigidbody = body;
  follower->collisionCapsule = capsule;
  follower->bodiesWithSkins = {&skin->transform()};
  follower->damageHolder = damageHolder;
  follower->particleEffectVector3GameEvent = &assets.channels.particleEffectVector3GameEvent;
  // The level-up effect must already stand under templates when this runs. Without a child of that
  // name the pointer keeps its default; of several, the last one is taken.
  for (int i = 0; i < templates->childCount(); ++i) {
    engine::Transform* child = templates->GetChild(i);
    if (child->gameObject().name() == "LevelUpFx") follower->levelUpFxTemplate = &child->gameObject();
  }
  return follower;
}

// One actor for every kind of the catalogue, and the numbers of that many followers hitting
// at once (about one each in view; more kinds than that still take over the oldest).
void FillFollowerPools(Assets& assets, FollowerManager& manager, const Follower& followerTemplate,
                       engine::Transform& damageHolder) {
  DynamicPoolSO* pools = &assets.dynamicPoolSO;
  const FollowerCollection* catalogue = &assets.followerCollection;
  const engine::GameObject* actor = &followerTemplate.gameObject();
  engine::Transform* actors = &manager.transform();
  // The catalogue's size is read when the event fires, not while the scene is built, so kinds
  // added in between are counted. The lambda holds plain pointers, so the template, the manager
  // and assets must still exist then.
  Listen(manager.gameObject(), assets.channels.initManagersEvent, [pools, catalogue, actor, actors] {
    pools->FillPool(*actor, actors, FollowerManager::FOLLOWER_POOL_LIMIT, static_cast<int>(catalogue->Array().size()));
  });
  // damageTextTemplate is followed without a test, so it has to be set before this call.
  FillPoolAtLoad(manager.gameObject(), assets, followerTemplate.damageTextTemplate->gameObject(), &damageHolder,
                 Follower::DAMAGE_TEXT_POOL_LIMIT, FOLLOWER_DAMAGE_TEXTS_AT_LOAD);
}

// Creates the manager and subscribes it to its events. It is given the template's address, so the
// template must live as long as the manager does. The manager is also left in parts, from where
// BuildFollowers passes it to FillFollowerPools.
void BuildManager(engine::Scene& scene, Assets& assets, SceneParts& parts, const Follower& followerTemplate) {
  engine::GameObject* object = scene.CreateGameObject("FollowerManager");
  auto* manager = object->AddComponent<FollowerManager>(
      FollowerManager::References{.playerPrefSO = &assets.playerPrefSO,
                                  .dynamicPoolSO = &assets.dynamicPoolSO,
                                  .followerCollection = &assets.followerCollection,
                                  .followerTemplate = &followerTemplate});
  manager->camera = parts.camera;
  ChannelCatalogue& c = assets.channels;
  Listen(c.initManagersEvent, manager, &FollowerManager::Init);
  Listen(c.unlockFollowerEvent, manager, &FollowerManager::SpawnFollower);
  Listen(c.levelUpFollowerEvent, manager, &FollowerManager::LevelUpFollower);
  Listen(c.rebornEvent, manager, &FollowerManager::ClearFollowers);
  parts.followerManager = manager;
}

// ---- the follower screen ----

engine::Text* RowLabel(engine::Scene& scene, Assets& assets, const char* name, engine::Transform* row, Vector2 size,
                       Vector2 at, float fontSize, engine::Color color,
                       engine::TextAnchor alignment = engine::TextAnchor::MiddleLeft) {
  // The outer object takes the place in the row and the text fills it: "Level" gets a child
  // "LevelText". The child's Text is what is returned, so hiding its object leaves the empty outer
  // one standing.
  engine::RectTransform* area = ui::CreateUiObject(scene, name, row);
  // Anchored to the middle of the row's left edge, so at.y counts from the centre line: 55 lies
  // above it, -70 below.
  area->Pin({0, 0.5f}, {0, 0.5f}, size, at);
  engine::Text* text = ui::CreateText(scene, std::string(name) + "Text", &area->transform(), "", fontSize);
  ui::RectOf(text->transform())->Stretch();
  text->color = color;
  text->alignment = alignment;
  text->wrap = false;
  // Copies of the row keep their font through this; the screen refreshes it on a language change.
  auto* locale = text->gameObject().AddComponent<LocaleText>();
  locale->textLabel = text;
  locale->localization = assets.localization;
  return text;
}

// Builds one row and hands FollowerItem the widgets, sprites, sound and channels it works with.
// The positions suit ROW_HEIGHT and a row 1100 wide, which is the panel's 1180 less 40 on each
// side.
FollowerItem* BuildRowTemplate(engine::Scene& scene, Assets& assets, engine::Transform* holder) {
  engine::Image* card = ui::CreateImage(scene, "FollowerItem", holder, engine::Color::White(),
                                        assets.SpriteAt("ui/panel.svg"));
  auto* element = card->gameObject().AddComponent<engine::LayoutElement>();
  element->preferredHeight = ROW_HEIGHT;
  card->raycastTarget = false;
  auto* item = card->gameObject().AddComponent<FollowerItem>(
      FollowerItem::References{.playerPrefSO = &assets.playerPrefSO});
  engine::Transform* row = &card->transform();

  item->itemImage = ui::CreateImage(scene, "Portrait", row, engine::Color::White());
  ui::RectOf(item->itemImage->transform())->Pin({0, 0.5f}, {0, 0.5f}, {200, 200}, {30, 0});
  ui::RectOf(item->itemImage->transform())->pivot = {0, 0.5f};
  item->itemImage->preserveAspect = true;
  item->itemImage->raycastTarget = false;

  item->nameText = RowLabel(scene, assets, "Name", row, {490, 70}, {260, 55}, 52, theme::INK);
  // Lies on the same rectangle as the name, so the two would overlap if both were shown. The item
  // keeps the whole object here, not its Text.
  item->noFollowerText =
      &RowLabel(scene, assets, "NoFollower", row, {490, 70}, {260, 55}, 46, theme::HINT_INK)->gameObject();
  auto* noFollower = item->noFollowerText->AddComponent<KeyBoundText>();
  noFollower->textLabel = item->noFollowerText->GetComponent<engine::Text>();
  noFollower->key = "No Follower";
  // This label and the next two share a line without touching: x 260 to 320, 325 to 425 and 430 to
  // 760, which ends 10 short of the button.
  item->levelTitleText = RowLabel(scene, assets, "LevelTitle", row, {60, 60}, {260, -10}, 38, theme::HINT_INK);
  item->levelText = RowLabel(scene, assets, "Level", row, {100, 60}, {325, -10}, 42, theme::INK);
  item->dpsText = RowLabel(scene, assets, "Dps", row, {330, 60}, {430, -10}, 38, theme::INK);
  item->nextLevelDpsText = RowLabel(scene, assets, "NextLevelDps", row, {490, 60}, {260, -70}, 36, theme::HINT_INK);

  engine::Button* action = ui::CreateButton(scene, "ActionButton", row, "");
  engine::RectTransform* actionRect = ui::RectOf(action->transform());
  // In a row 1100 wide the button spans x 770 to 1070. The MAX label further down starts at 770
  // with the same width of 300, so it takes the same spot.
  actionRect->Pin({1, 0.5f}, {1, 0.5f}, {300, 190}, {-30, 0});
  actionRect->pivot = {1, 0.5f};
  item->actionButton = action;
  item->actionButtonImage = action->GetComponent<engine::Image>();
  engine::Transform* button = &action->transform();
  // Two lines inside the 190 high button: with centres 40 above and 35 below the middle, the 70
  // high boxes end 5 apart.
  item->actionText = RowLabel(scene, assets, "Action", button, {280, 70}, {10, 40}, 44, theme::GOLD_BUTTON_INK,
                              engine::TextAnchor::MiddleCenter);
  item->goldText = RowLabel(scene, assets, "Gold", button, {280, 70}, {10, -35}, 44, theme::GOLD_BUTTON_INK,
                            engine::TextAnchor::MiddleCenter);
  engine::Text* max = RowLabel(scene, assets, "Max", row, {300, 100}, {770, 0}, 60, theme::INK,
                               engine::TextAnchor::MiddleCenter);
  auto* maxKey = max->gameObject().AddComponent<KeyBoundText>();
  maxKey->textLabel = max;
  maxKey->key = "MAX";
  item->maxText = &max->gameObject();

  item->unlockButtonSprite = assets.SpriteAt("ui/button_gold.svg");
  item->levelUpButtonSprite = assets.SpriteAt("ui/button_gold.svg");
  item->disabledButtonSprite = assets.SpriteAt("ui/button_disabled.svg");
  item->levelUpSoundEffect = &assets.sounds.levelUp;
  item->localization = assets.localization;
  ChannelCatalogue& c = assets.channels;
  item->updateGoldEvent = &c.updateGoldEvent;
  item->networkSaveMeEvent = &c.networkSaveMeEvent;
  // BuildManager has subscribed the manager to this event and the next, so a row can reach it
  // without holding a pointer to it.
  item->unlockFollowerEvent = &c.unlockFollowerEvent;
  item->levelUpFollowerEvent = &c.levelUpFollowerEvent;
  item->playSfxSoundEffectEvent = &c.playSoundEvent;
  return item;
}

void BuildMenu(engine::Scene& scene, Assets& assets, SceneParts& parts) {
  engine::Canvas* canvas = ui::CreateCanvas(scene, "FollowersCanvas", FOLLOWER_SCREEN_SORT_ORDER);
  engine::RectTransform* root = ui::CreateUiObject(scene, "FollowerMenu", &canvas->transform());
  root->Stretch();
  engine::Image* dim = ui::CreateImage(scene, "Dim", &root->transform(), engine::Color{0.02f, 0.05f, 0.12f, 0.5f});
  ui::RectOf(dim->transform())->Stretch();
  engine::Image* panel = ui::CreateImage(scene, "Panel", &root->transform(), engine::Color::White(),
                                         assets.SpriteAt("ui/panel.svg"));
  ui::RectOf(panel->transform())->Pin({0.5f, 0.5f}, {0.5f, 0.5f}, {1180, 2050}, {0, -60});

  engine::Image* icon = ui::CreateImage(scene, "FollowersIcon", &panel->transform(), engine::Color::White(),
                                        assets.SpriteAt("ui/icon_followers.svg"));
  ui::RectOf(icon->transform())->Pin({0.5f, 1}, {0.5f, 0.5f}, {110, 110}, {-240, -100});
  icon->raycastTarget = false;
  icon->preserveAspect = true;
  engine::RectTransform* title = ui::CreateUiObject(scene, "Title", &panel->transform());
  title->Pin({0.5f, 1}, {0.5f, 0.5f}, {460, 130}, {60, -100});
  engine::Text* titleText = ui::CreateText(scene, "TitleText", &title->transform(), "", 80);
  ui::RectOf(titleText->transform())->Stretch();
  titleText->color = theme::INK;
  titleText->alignment = engine::TextAnchor::MiddleCenter;
  auto* titleKey = titleText->gameObject().AddComponent<KeyBoundText>();
  titleKey->textLabel = titleText;
  titleKey->key = "Followers";

  engine::ScrollView* list = ui::CreateScrollView(scene, "FollowerList", &panel->transform());
  // The 200 keeps the list clear of the title, which is centred 100 below the panel's top and 130
  // high, and so ends at 165.
  ui::RectOf(list->transform())->Stretch(40, 40, 200, 50);
  auto* stack = list->content->gameObject().GetComponent<engine::VerticalLayoutGroup>();
  stack->spacing = 20;
  // The template sits in the same content that is passed below as the template holder.
  FollowerItem* rowTemplate = BuildRowTemplate(scene, assets, &list->content->transform());

  auto* menu = root->gameObject().AddComponent<FollowerMenu>(
      FollowerMenu::References{.dynamicPoolSO = &assets.dynamicPoolSO,
                               .followerCollection = &assets.followerCollection,
                               .followerItemTemplate = rowTemplate,
                               .followerItemTemplateHolder = &list->content->transform()});
  engine::Button* close = ui::CreateButton(scene, "CloseButton", &panel->transform(), "");
  if (auto* image = close->GetComponent<engine::Image>()) {
    image->sprite = assets.SpriteAt("ui/icon_close.svg");
    image->preserveAspect = true;
  }
  ui::RectOf(close->transform())->Pin({1, 1}, {1, 1}, {130, 130}, {-40, -40});
  close->onClick.AddListener([menu] { menu->CloseMenu(); });

  // The rows show the gold and the followers as they change while the screen is open.
  ChannelCatalogue& c = assets.channels;
  // The event carries the new amount, but InitAlpacaItems takes no argument, so the lambda drops
  // it.
  Listen(menu->gameObject(), c.updateGoldEvent, [menu](const BigDouble&) { menu->InitAlpacaItems(); });
  // BuildManager ran earlier, so ClearFollowers was subscribed to this event before the refresh.
  Listen(c.rebornEvent, menu, &FollowerMenu::InitAlpacaItems);

  // BuildFollowers gives the HUD button this same id, which ties the button to this screen.
  menu->SetID(&assets.menus.followerMenuID);
  menu->SetOnCloseMenuEvent(&c.onCloseMenuEvent);
  menu->SetOpenMenuEvent(&c.openMenuEvent);
  menu->SetCanCloseWithAndroidBackButton(true);
  parts.menuManager->menus.push_back(menu);
  // The screen starts hidden; this comes after the components and listeners are in place.
  root->gameObject().SetActive(false);
  parts.followerMenu = menu;
}

}  // namespace

void BuildFollowers(engine::Scene& scene, Assets& assets, SceneParts& parts, engine::Transform* templates) {
  FillSkinLibrary(assets);
  // The damage numbers belong to the HUD, so parts.hudCanvas must be set before this call.
  engine::RectTransform* holder = ui::CreateUiObject(scene, "FollowerDamageHolder", &parts.hudCanvas->transform());
  holder->Stretch();
  Follower* followerTemplate = BuildFollowerTemplate(scene, assets, templates, &holder->transform());
  followerTemplate->damageTextTemplate = BuildDamageTextTemplate(scene, assets, templates);
  BuildManager(scene, assets, parts, *followerTemplate);
  FillFollowerPools(assets, *parts.followerManager, *followerTemplate, holder->transform());
  // Without a menu manager the actors and their manager are still built, but there is neither a
  // screen nor a HUD button. The test has to precede BuildMenu, which adds the menu to
  // menuManager->menus.
  if (parts.menuManager == nullptr) return;
  BuildMenu(scene, assets, parts);
  if (parts.inGameUi != nullptr) {
    AddHudMenuButton(scene, *parts.inGameUi, assets, HudMenuSlot::Followers, "FollowersButton", "ui/icon_followers.svg",
                     assets.menus.followerMenuID);
  }
}

}  // namespace driftline
