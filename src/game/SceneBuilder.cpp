/*
 * Assembles the playable scene in code: it creates the game objects, adds their components, fills
 * in the components' fields and subscribes them to the channels in Assets. BuildGameScene runs the
 * builders in a fixed order, and SceneParts carries what one makes to those that need it later,
 * such as the bait for the line and the HUD for the coins. Objects meant for pooling hang under
 * one Templates object that is switched off last. Start-up work is left to events: pools, menus,
 * perks and sound wait for initManagersEvent, the storage watch for initSceneEvent.
 */
#include "game/SceneBuilder.h"

#include <cstdint>

#include "backend/Preloader.h"
#include "backend/StorageNotice.h"
#include "core/BaitController.h"
#include "core/FishingLine.h"
#include "core/GameScene.h"
#include "core/PlayerController.h"
#include "core/RecordBackupKeeper.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/Random.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/AudioManager.h"
#include "framework/BatterySaver.h"
#include "framework/Blocker.h"
#include "framework/InputManager.h"
#include "framework/MenuManager.h"
#include "framework/MessageMenu.h"
#include "framework/ParticlesEffectsManager.h"
#include "framework/TapEffect.h"
#include "framework/TapEffectManager.h"
#include "game/Animations.h"
#include "game/Assets.h"
#include "game/BackendBuilder.h"
#include "game/CoinFlight.h"
#include "game/DialogBuilder.h"
#include "game/FollowersBuilder.h"
#include "game/Game.h"
#include "game/HudBuilder.h"
#include "game/OffersBuilder.h"
#include "game/PoolFilling.h"
#include "game/SceneryBuilder.h"
#include "game/ScreensBuilder.h"
#include "game/StoreBuilder.h"
#include "game/Theme.h"
#include "game/WorldAnchoredLabel.h"
#include "localization/LocalizationService.h"
#include "perks/PerksManager.h"
#include "primitives/Listen.h"
#include "scenery/Border.h"
#include "scenery/DamageText.h"
#include "scenery/HookedFish.h"
#include "screens/InGameUi.h"

namespace driftline {

namespace {

using engine::Vector3;

// World placement (the camera shows 10 units of height, about 4.6 of width).
constexpr Vector3 BOAT_POSITION{-0.9f, 0.1f, 0};
// Local to the boat: the alpaca stands at (-0.9 - 0.15, 0.1 + 0.55) = (-1.05, 0.65) in the world
// and rides along when the boat moves.
constexpr Vector3 ALPACA_ON_BOAT{-0.15f, 0.55f, 0};
// The line ties on at (314, 29) of the 320 x 64 rod art, (308, 45) of the bent one: that
// point from the sprite centre.
constexpr Vector3 TIP_ON_ROD{0.96f, 0.02f, 0};
// Both tips are pixels from the art's centre over 160, with y turned upward: the bent one is (308
// - 160) / 160 = 0.925 across and (32 - 45) / 160 = -0.081 up. New rod art needs them measured
// again, or the line starts beside the rod.
constexpr Vector3 TIP_ON_BENT_ROD{0.925f, -0.081f, 0};
// The hooked fish's shadow, under the bobber.
constexpr Vector3 SHADOW_UNDER_BOBBER{-0.1f, -0.55f, 0};
constexpr Vector3 BAIT_POSITION{1.0f, -2.4f, 0};
// The conveyors seed theirs with the run's seed + 1 and + 2.
constexpr std::uint32_t POOL_ID_SEED_OFFSET = 3;
// Pools filled at load with what steady play uses (their limits are 100, 50 and 100): a
// hundred hours of autoplay at 8 taps a second use 9 numbers, 4 tap rings and 30 players.
constexpr int ALPACA_DAMAGE_TEXTS_AT_LOAD = 24;
constexpr int TAP_EFFECTS_AT_LOAD = 16;
constexpr int SOUND_PLAYERS_AT_LOAD = 40;

// The orders used here step from the alpaca (5) and rod (6) through the hull (10), line (15),
// shadow (19), bobber (20) and caught fish (21) to the bursts (30) and flying coins (31); a new
// sprite has to be fitted into that ladder.
engine::SpriteRenderer* Sprite(engine::GameObject& object, Assets& assets, const char* file, int order) {
  return object.AddComponent<engine::SpriteRenderer>(assets.SpriteAt(file), order);
}

void BuildCamera(engine::Scene& scene, SceneParts& parts) {
  engine::GameObject* camera = scene.CreateGameObject("Main Camera");
  camera->transform().SetPosition({0, 0, -10});
  parts.camera = camera->AddComponent<engine::Camera>();
  // Half the visible height in world units: 5 gives the 10 units that the placements above are
  // measured against.
  parts.camera->orthographicSize = 5;
}

// A one-shot burst of sprites: effects are templates kept off, the effects manager copies
// them from its pools and restarts them where they are asked for.
struct Burst {
  // Read only by EffectTemplate, for the object it creates; AddBurst ignores it, so a caller with
  // its own object names that itself.
  const char* name;
  const char* sprite;
  int count;
  // The longest life of a particle and also the system's duration.
  float lifetime;
  float speed;
  float gravity;
};

// Sets up particles that come all at once: with the emission rate at 0 the burst is their only
// source, and its count is also the cap. Lifetime 0.5 and speed 2 give lives of 0.35 to 0.5 and
// speeds of 1.2 to 2.
engine::ParticleSystem* AddBurst(engine::GameObject& object, Assets& assets, const Burst& burst) {
  auto* particles = object.AddComponent<engine::ParticleSystem>();
  particles->loop = false;
  particles->duration = burst.lifetime;
  particles->emissionRate = 0;
  particles->burstCount = burst.count;
  particles->maxParticles = burst.count;
  particles->startLifetime = {burst.lifetime * 0.7f, burst.lifetime};
  particles->startSpeed = {burst.speed * 0.6f, burst.speed};
  particles->startSize = {0.15f, 0.3f};
  particles->gravityModifier = burst.gravity;
  particles->endColor = engine::Color::White().WithAlpha(0);
  // World space leaves particles already in flight where they are when the effect object moves.
  particles->worldSpace = true;
  particles->sprite = assets.SpriteAt(burst.sprite);
  particles->sortingOrder = 30;
  return particles;
}

ParticleEffect EffectTemplate(engine::Scene& scene, engine::Transform* templates, Assets& assets, const Burst& burst) {
  engine::GameObject* object = scene.CreateGameObject(burst.name, templates);
  AddBurst(*object, assets, burst);
  return object;
}

// The bobber is a child of the bait object and the caught fish hangs from the bobber, so moving
// one takes those below it along. BuildLine and BuildHookedFish need the parts.baitController set
// at the end.
void BuildBait(engine::Scene& scene, Assets& assets, const GameAnimations& animations, SceneParts& parts) {
  engine::GameObject* baitObject = scene.CreateGameObject("Bait");
  baitObject->transform().SetPosition(BAIT_POSITION);
  engine::GameObject* bobber = scene.CreateGameObject("Bobber", &baitObject->transform());
  Sprite(*bobber, assets, "bait.svg", 20);
  engine::GameObject* caught = scene.CreateGameObject("CaughtFish", &bobber->transform());
  caught->transform().SetLocalPosition({0, -0.45f, 0});

  auto* bait = baitObject->AddComponent<BaitController>();
  bait->animator = baitObject->AddComponent<engine::Animator>(&animations.bait);
  // The animation itself reports the end of the catch: without its BAIT_CATCH_END event this
  // binding would not call OnFishCaughtAnimationEnd.
  bait->animator->BindEvent(GameAnimations::BAIT_CATCH_END, bait, &BaitController::OnFishCaughtAnimationEnd);
  Listen(assets.channels.mouseDownEvent, bait, &BaitController::OnTouchDown);
  bait->proceedToNextStageEvent = &assets.channels.proceedToNextStageEvent;
  bait->defaultfishBaitSprite = nullptr;  // the empty bait shows the bobber alone
  // Begins without a sprite and switched off, one order above the bobber's 20.
  bait->fishBaitSprite = caught->AddComponent<engine::SpriteRenderer>(nullptr, 21);
  bait->fishBaitSprite->SetEnabled(false);
  parts.baitController = bait;
}

void BuildLine(engine::Scene& scene, engine::GameObject& rodTip, SceneParts& parts) {
  engine::GameObject* lineObject = scene.CreateGameObject("FishingLine");
  auto* line = lineObject->AddComponent<FishingLine>();
  line->lineRenderer = lineObject->AddComponent<LineRenderer>();
  line->lineRenderer->sortingOrder = 15;
  // Child 0 is the bobber, since BuildBait adds it first. BuildHookedFish adds the shadow to the
  // same parent later; were it made before the bobber, the line would end at the shadow. A bait
  // without children serves as the end itself.
  line->endPos = parts.baitController->transform().GetChild(0) != nullptr
                     ? &parts.baitController->transform().GetChild(0)->gameObject()
                     : &parts.baitController->gameObject();
  line->rodTips = {&rodTip};
  parts.fishingLine = line;
}

// The shadow swims under the bobber, as the bait's child; its keeper stays on, as the bait
// goes off for a reborn.
void BuildHookedFish(engine::Scene& scene, Assets& assets, engine::SpriteRenderer& rod, SceneParts& parts) {
  engine::GameObject* shadow = scene.CreateGameObject("FishShadow", &parts.baitController->transform());
  shadow->transform().SetLocalPosition(SHADOW_UNDER_BOBBER);
  Sprite(*shadow, assets, "fish_shadow.svg", 19);
  auto* hooked = scene.CreateGameObject("HookedFish")->AddComponent<HookedFish>();
  hooked->gameStateSO = &assets.gameStateSO;
  hooked->shadow = &shadow->transform();
  hooked->shadowRest = SHADOW_UNDER_BOBBER;
  // The rod's renderer, its two sprites and a tip point for each go together: a sprite shown with
  // the other's tip (0.96 against 0.925 across) would leave the line's start off the drawn rod.
  hooked->rod = &rod;
  hooked->straightRod = assets.SpriteAt("rod.svg");
  hooked->bentRod = assets.SpriteAt("rod_bent.svg");
  // Relies on RodTip being the rod's first child, which BuildAlpaca creates before it calls here.
  hooked->rodTip = rod.transform().GetChild(0);
  hooked->straightTip = TIP_ON_ROD;
  hooked->bentTip = TIP_ON_BENT_ROD;
  Listen(assets.channels.initStageEvent, hooked, &HookedFish::OnFishSetUp);
  Listen(assets.channels.caughtFishEvent, hooked, &HookedFish::OnFishCaught);
  Listen(assets.channels.startRebornEvent, hooked, &HookedFish::OnLineReeledIn);
  parts.hookedFish = hooked;
}

// Answers with the boat's animator, which plays the reborn trip.
engine::Animator* BuildAlpaca(engine::Scene& scene, Assets& assets, const GameAnimations& animations,
                              SceneParts& parts) {
  // Hull, alpaca and rod hang below the boat, so what its animator does to the boat carries them
  // along. The bait is a root object and stays where it is.
  engine::GameObject* boat = scene.CreateGameObject("Boat");
  boat->transform().SetPosition(BOAT_POSITION);
  engine::GameObject* hull = scene.CreateGameObject("Hull", &boat->transform());
  Sprite(*hull, assets, "boat.svg", 10);
  auto* boatAnimator = boat->AddComponent<engine::Animator>(&animations.boat);

  engine::GameObject* alpacaObject = scene.CreateGameObject("Alpaca", &boat->transform());
  alpacaObject->transform().SetLocalPosition(ALPACA_ON_BOAT);
  Sprite(*alpacaObject, assets, "alpaca_idle.svg", 5);
  engine::GameObject* rod = scene.CreateGameObject("Rod", &alpacaObject->transform());
  // Held at its grip by the hoof, raised 30 degrees: the grip's offset from the rod's centre,
  // turned, put on the hoof.
  rod->transform().SetLocalPosition(
      GameAnimations::RodCentreFor(GameAnimations::IDLE_HOOF, GameAnimations::ROD_DEGREES));
  // The same angle that the position above was worked out for: changing one alone would swing the
  // grip off the hoof.
  rod->transform().SetLocalRotation(GameAnimations::ROD_DEGREES);
  engine::SpriteRenderer* rodSprite = Sprite(*rod, assets, "rod.svg", 6);
  engine::GameObject* rodTip = scene.CreateGameObject("RodTip", &rod->transform());
  rodTip->transform().SetLocalPosition(TIP_ON_ROD);

  // The order matters: the bait sets parts.baitController, from which the line takes its end and
  // the hooked fish the parent for its shadow.
  BuildBait(scene, assets, animations, parts);
  BuildLine(scene, *rodTip, parts);
  BuildHookedFish(scene, assets, *rodSprite, parts);

  parts.alpaca = alpacaObject;
  return boatAnimator;
}

// The gold of a catch: a glint at the bait and the coins that fly from there to the HUD's
// gold counter.
ParticleEffect GoldEffectTemplate(engine::Scene& scene, engine::Transform* templates, Assets& assets,
                                  SceneParts& parts) {
  engine::GameObject* effect = scene.CreateGameObject("GoldSpawnFx", templates);
  // Six sparkles with lives of 0.315 to 0.45 and speeds of 0.9 to 1.5, without gravity. They
  // belong to the effect object itself, while the coins are its children.
  engine::ParticleSystem* glint = AddBurst(*effect, assets,
                                           {"GoldSpawnFx", "particles/sparkle.svg", 6, 0.45f, 1.5f, 0});
  auto* flight = effect->AddComponent<CoinFlight>();
  flight->particles = glint;
  // The reference to each pointer lets the loop's last line store the new coin in the array, whose
  // length decides how many coins are made.
  for (engine::Transform*& coin : flight->coins) {
    engine::GameObject* object = scene.CreateGameObject("Coin", &effect->transform());
    object->transform().SetLocalScale({0.6f, 0.6f, 1});
    Sprite(*object, assets, "particles/coin.svg", 31);
    coin = &object->transform();
  }
  // The target is found by name among the HUD's direct children: renaming GoldIcon or nesting it
  // deeper would leave flight->target at its default. BuildHudCanvas must already have set
  // parts.inGameUi.
  engine::Transform& hud = parts.inGameUi->transform();
  for (int i = 0; i < hud.childCount(); ++i) {
    if (hud.GetChild(i)->gameObject().name() == "GoldIcon") flight->target = engine::ui::RectOf(*hud.GetChild(i));
  }
  return effect;
}

// After the HUD: the damage numbers sit on its canvas.
void WireAlpaca(engine::Scene& scene, Assets& assets, const GameAnimations& animations, engine::Animator& boatAnimator,
                SceneParts& parts, engine::Transform* templates) {
  // Adds the controller to the object that BuildAlpaca left in parts.alpaca. It is handed pointers
  // to the bait and the line, so both must exist by now.
  PlayerController& alpaca = *AddPlayerController(
      *parts.alpaca, {.fishCollection = &assets.fishCollection, .playerPrefSO = &assets.playerPrefSO}, assets.channels);
  parts.playerController = &alpaca;
  // Two animators are in use: this one sits on the alpaca, while playerAnimator is the boat's,
  // whose REBORN_END event leads back to RebornAnimationEnded.
  alpaca.alpacanAvatarAnimator = parts.alpaca->AddComponent<engine::Animator>(&animations.alpaca);
  alpaca.playerAnimator = &boatAnimator;
  boatAnimator.BindEvent(GameAnimations::REBORN_END, &alpaca, &PlayerController::RebornAnimationEnded);
  alpaca.fishingLineObject = &parts.fishingLine->gameObject();
  alpaca.baitController = parts.baitController;
  alpaca.attackFishSoundSO = &assets.sounds.attackFish;
  alpaca.fishCaughtSoundSO = &assets.sounds.fishCaught;
  alpaca.rebornMenuID = &assets.menus.rebornMenuID;
  alpaca.dynamicPoolSO = &assets.dynamicPoolSO;

  // On the HUD canvas, above the screen: the numbers are labels pinned over world points.
  engine::RectTransform* holder = engine::ui::CreateUiObject(scene, "AlpacaDamageHolder",
                                                             &parts.hudCanvas->transform());
  holder->Stretch();
  parts.alpacanDamageHolder = &holder->transform();
  alpaca.alpacanDamageHolder = &holder->transform();

  alpaca.fishingFxTemplate = EffectTemplate(scene, templates, assets,
                                            {"FishingFx", "particles/droplet.svg", 6, 0.5f, 2, 0.4f});
  alpaca.levelUpFxTemplate = EffectTemplate(scene, templates, assets,
                                            {"LevelUpFx", "particles/sparkle.svg", 16, 0.8f, 2.5f, 0});
  alpaca.goldSpawnFxTemplate = GoldEffectTemplate(scene, templates, assets, parts);
  // The first catches and level-ups would make each effect's few copies in play.
  for (ParticleEffect effect : {alpaca.fishingFxTemplate, alpaca.levelUpFxTemplate, alpaca.goldSpawnFxTemplate}) {
    // Count and limit are the same, so the pools are filled to their limit. The copies are made
    // when initManagersEvent comes, not here.
    FillPoolAtLoad(*parts.alpaca, assets, *effect, templates, ParticlesEffectsManager::PARTICLE_POOL_LIMIT,
                   ParticlesEffectsManager::PARTICLE_POOL_LIMIT);
  }

  // The template itself stays off under templates; the fill at the end puts its copies under the
  // holder, on the HUD canvas.
  engine::GameObject* number = scene.CreateGameObject("AlpacaDamageText", templates);
  number->AddComponent<engine::RectTransform>()->Pin({0, 0}, {0.5f, 0.5f}, {420, 110});
  number->AddComponent<WorldAnchoredLabel>();
  auto* label = number->AddComponent<engine::Text>();
  label->color = theme::DAMAGE_NUMBER;
  label->outlineColor = theme::DAMAGE_OUTLINE;
  label->outlineWidth = 3;  // a pixel in a phone-sized window, also round the small label
  label->fontSize = 56;
  label->alignment = engine::TextAnchor::MiddleCenter;
  label->wrap = false;
  auto* damageText = number->AddComponent<DamageText>();
  damageText->damageText = label;
  damageText->dynamicPoolSO = &assets.dynamicPoolSO;
  damageText->localizationService = assets.localization;
  damageText->playerPrefSO = &assets.playerPrefSO;
  // Number style and language both affect how a number is written, so either change leads to
  // Refresh.
  Listen(assets.channels.updateNumberStyleEvent, damageText, &DamageText::Refresh);
  Listen(assets.channels.updateLocaleEvent, damageText, &DamageText::Refresh);
  alpaca.alpacanDamageTextTemplate = damageText;
  FillPoolAtLoad(*parts.alpaca, assets, *number, &holder->transform(), PlayerController::DAMAGE_TEXT_POOL_LIMIT,
                 ALPACA_DAMAGE_TEXTS_AT_LOAD);
}

void BuildPreloader(engine::Scene& scene, Assets& assets, SceneParts& parts) {
  // Runs after BuildHudCanvas, which sets parts.loadingText. The two init events in the braces are
  // the ones that the pools, menus, perks, sound and storage watch subscribe to, so the preloader
  // holds both start-up signals.
  Preloader* preloader = AddPreloader(*scene.CreateGameObject("Preloader"),
                                      {.gameStateSO = &assets.gameStateSO,
                                       .dynamicPoolSO = &assets.dynamicPoolSO,
                                       .followerCollection = &assets.followerCollection,
                                       .fishCollection = &assets.fishCollection,
                                       .perkCollection = &assets.perkCollection,
                                       .environmentCollection = &assets.environmentCollection,
                                       .playerPrefSO = &assets.playerPrefSO,
                                       .newFishDiscoverySO = &assets.newFishDiscoverySO,
                                       .initManagersEvent = &assets.channels.initManagersEvent,
                                       .initSceneEvent = &assets.channels.initSceneEvent},
                                      assets.channels);
  preloader->messageMenuID = &assets.menus.messageMenuID;
  preloader->syncDataMenuID = &assets.menus.syncDataMenuID;
  preloader->loadingText = parts.loadingText;
  parts.preloader = preloader;
}

// The record's backups and the notices about the stores, both from the end of the start-up.
void BuildStorageWatch(engine::Scene& scene, Assets& assets) {
  // One object carries both components, each with its own Begin on initSceneEvent, the later of
  // the two signals they could wait for is not needed by the managers.
  engine::GameObject* watch = scene.CreateGameObject("StorageWatch");
  auto* keeper = watch->AddComponent<RecordBackupKeeper>();
  keeper->playerPrefSO = &assets.playerPrefSO;
  auto* notice = watch->AddComponent<StorageNotice>();
  notice->playerPrefSO = &assets.playerPrefSO;
  notice->messageMenuID = &assets.menus.messageMenuID;
  notice->openMenuWithDataEvent = &assets.channels.openMenuWithDataEvent;
  notice->localization = assets.localization;
  Listen(assets.channels.initSceneEvent, keeper, &RecordBackupKeeper::Begin);
  Listen(assets.channels.initSceneEvent, notice, &StorageNotice::Begin);
}

void BuildGameLoop(engine::Scene& scene, Assets& assets, SceneParts& parts) {
  // The braces hold what AddGameScene takes at creation; the menu ids and the music are set
  // afterwards, so they are not yet in place while that call runs.
  GameScene* loop = AddGameScene(*scene.CreateGameObject("GameScene"),
                                 {.gameStateSO = &assets.gameStateSO,
                                  .playerPrefSO = &assets.playerPrefSO,
                                  .fishCollection = &assets.fishCollection},
                                 assets.channels);
  loop->newFishDiscoverySO = &assets.newFishDiscoverySO;
  loop->inGameMenuID = &assets.menus.inGameMenuID;
  loop->tutorialMenuID = &assets.menus.tutorialMenuID;
  loop->idleGoldMenuID = &assets.menus.idleGoldMenuID;
  loop->areaTransitionMenuID = &assets.menus.areaTransitionMenuID;
  loop->BGMAudioSO = &assets.sounds.bgm;
  parts.gameScene = loop;
}

void BuildPerks(engine::Scene& scene, Assets& assets, SceneParts& parts) {
  auto* perks = scene.CreateGameObject("PerksManager")->AddComponent<PerksManager>();
  perks->perkCollection = &assets.perkCollection;
  perks->playerPrefSO = &assets.playerPrefSO;
  perks->updatePerkEvent = &assets.channels.updatePerkEvent;
  parts.perksManager = perks;
  Listen(assets.channels.initManagersEvent, perks, &PerksManager::Init);
  Listen(assets.channels.addPerkEvent, perks, &PerksManager::AddPerk);
}

void BuildMenus(engine::Scene& scene, Assets& assets, SceneParts& parts) {
  // Menus are added later: BuildHudCanvas pushes the HUD, the message dialog and the blocker onto
  // the list through parts.menuManager, so this has to run before it.
  auto* menus = scene.CreateGameObject("MenuManager")->AddComponent<MenuManager>();
  ChannelCatalogue& c = assets.channels;
  parts.menuManager = menus;
  Listen(c.initManagersEvent, menus, &MenuManager::Init);
  // OpenMenu is overloaded, so its bare address would be ambiguous. This cast picks the form that
  // takes an id alone; the next two pick the ones with a 64-bit number and with message data. Each
  // must match its channel's arguments.
  Listen(c.openMenuEvent, menus, static_cast<void (MenuManager::*)(const std::string&)>(&MenuManager::OpenMenu));
  Listen(c.openAnotherMenuWithData, menus,
         static_cast<void (MenuManager::*)(const std::string&, std::int64_t)>(&MenuManager::OpenMenu));
  Listen(c.openMenuWithDataEvent, menus,
         static_cast<void (MenuManager::*)(const std::string&, const MessageMenuData&)>(&MenuManager::OpenMenu));
  Listen(c.closeMenuEvent, menus, &MenuManager::CloseMenu);
  Listen(c.onCloseMenuEvent, menus, &MenuManager::OnCloseMenu);
  Listen(c.closeAllMenusEvent, menus, &MenuManager::CloseAllMenus);
  Listen(c.updateLocaleEvent, menus, &MenuManager::UpdateLocalization);
}

// The preloader's label, shown while the background start-up chain runs.
engine::GameObject* BuildLoadingText(engine::Scene& scene, Assets& assets, engine::Canvas& canvas) {
  engine::RectTransform* area = engine::ui::CreateUiObject(scene, "LoadingText", &canvas.transform());
  area->Pin({0.5f, 0}, {0.5f, 0}, {600, 80}, {0, 60});
  // The two arms differ in type, so the conditional yields a temporary string, which the const
  // reference keeps alive to the end of the function. Without a localization service the label is
  // empty.
  const std::string& label = assets.localization != nullptr ? assets.localization->GetTextByKey("Loading") : "";
  engine::Text* text = engine::ui::CreateText(scene, "Label", &area->transform(), label, 40);
  engine::ui::RectOf(text->transform())->Stretch();
  text->alignment = engine::TextAnchor::MiddleCenter;
  text->color = theme::INK;
  return &area->gameObject();
}

// Fills in parts that later builders read: hudCanvas and inGameUi for WireAlpaca, loadingText for
// BuildPreloader. The menus are registered in the order HUD, message dialog, blocker.
void BuildHudCanvas(engine::Scene& scene, Assets& assets, SceneParts& parts) {
  parts.hudCanvas = engine::ui::CreateCanvas(scene, "HudCanvas", 0);
  InGameUi* hud = BuildHud(scene, *parts.hudCanvas, assets);
  parts.inGameUi = hud;
  parts.menuManager->menus.push_back(hud);
  parts.loadingText = BuildLoadingText(scene, assets, *parts.hudCanvas);
  parts.messageMenu = BuildMessageDialog(scene, assets);
  parts.menuManager->menus.push_back(parts.messageMenu);
  parts.menuManager->menus.push_back(BuildBlocker(scene, assets));
}

// The mouseDownEvent given to the input manager is the one that the bait and the tap effect
// manager each subscribe to. The event system comes from outside because BuildGameScene makes it
// before everything else.
void BuildInput(engine::Scene& scene, Assets& assets, engine::EventSystem& events) {
  auto* input = scene.CreateGameObject("InputManager")->AddComponent<InputManager>();
  input->mouseDownEvent = &assets.channels.mouseDownEvent;
  input->mouseUpEvent = &assets.channels.mouseUpEvent;
  input->eventSystem = &events;
  scene.CreateGameObject("BatterySaver")->AddComponent<BatterySaver>()->playerPrefSO = &assets.playerPrefSO;
}

void BuildTapEffects(engine::Scene& scene, Assets& assets, engine::Transform* templates) {
  auto* manager = scene.CreateGameObject("TapEffectManager")->AddComponent<TapEffectManager>();
  manager->poolSO = &assets.dynamicPoolSO;
  engine::GameObject* tap = scene.CreateGameObject("TapEffect", templates);
  engine::ParticleSystem* ring = AddBurst(*tap, assets, {"TapEffect", "particles/tap_ring.svg", 1, 0.35f, 0, 0});
  // A single ring with no speed or gravity stays where it starts. From a size of 0.15 to 0.3 it
  // spreads to 0.45 to 0.9 as it fades.
  ring->endSizeMultiplier = 3;
  auto* effect = tap->AddComponent<TapEffect>();
  effect->poolSO = &assets.dynamicPoolSO;
  manager->tapEffectTemplate = effect;
  Listen(assets.channels.mouseDownEvent, manager, &TapEffectManager::OnTouchDown);
  // Makes 16 copies, in a pool limited to 50, under the manager and not under templates, which is
  // switched off.
  FillPoolAtLoad(manager->gameObject(), assets, *tap, &manager->transform(), TapEffectManager::TAP_EFFECT_POOL_LIMIT,
                 TAP_EFFECTS_AT_LOAD);

  // Draws on the same dynamicPoolSO that WireAlpaca fills ahead with this class's
  // PARTICLE_POOL_LIMIT.
  auto* effects = scene.CreateGameObject("ParticlesEffectsManager")->AddComponent<ParticlesEffectsManager>();
  effects->dynamicPoolSO = &assets.dynamicPoolSO;
  effects->poolHolder = &effects->transform();
  Listen(assets.channels.particleEffectVector3GameEvent, effects, &ParticlesEffectsManager::SpawnParticles);
}

void BuildAudio(engine::Scene& scene, Assets& assets, engine::Transform* templates) {
  // Music has one looping source on the manager's own object, while effects use pooled copies of
  // SfxPlayer, so that several sounds can overlap.
  engine::GameObject* object = scene.CreateGameObject("AudioManager");
  auto* audio = object->AddComponent<AudioManager>();
  audio->dynamicPoolSO = &assets.dynamicPoolSO;
  audio->playerPrefSO = &assets.playerPrefSO;
  audio->bgmAudioSource = object->AddComponent<engine::AudioSource>();
  audio->bgmAudioSource->playOnAwake = false;
  audio->bgmAudioSource->SetLoop(true);
  // With playOnAwake off a copy does not start by itself when it wakes. The fill below makes 40 of
  // them in a pool limited to 100.
  auto* sfx = scene.CreateGameObject("SfxPlayer", templates)->AddComponent<engine::AudioSource>();
  sfx->playOnAwake = false;
  audio->sfxAudioSourceTemplate = sfx;
  FillPoolAtLoad(*object, assets, sfx->gameObject(), &audio->transform(), AudioManager::SFX_POOL_LIMIT,
                 SOUND_PLAYERS_AT_LOAD);

  ChannelCatalogue& c = assets.channels;
  Listen(c.initManagersEvent, audio, &AudioManager::Init);
  Listen(c.playBGMEvent, audio, &AudioManager::PlayBgm);
  Listen(c.playSoundEvent, audio, &AudioManager::PlaySfx);
  Listen(c.playContinuousSoundEvent, audio, &AudioManager::PlayContinousSfx);
  Listen(c.updateSfxVolumeEvent, audio, &AudioManager::UpdateSfxVolume);
  Listen(c.updateBgmVolumeEvent, audio, &AudioManager::UpdateBgmVolume);
}

// The HUD's row of menu buttons, in world units from the bottom edge (280 of the 2688-unit canvas).
constexpr float HUD_BUTTON_ROW_HEIGHT = 1.1f;

// Makes four walls that differ in their side, and only the bottom one gets an inset: the button
// row is 280 of 2688 canvas units, or 280 / 2688 * 10 = 1.04 world units, which 1.1 covers with a
// little to spare.
void BuildBorders(engine::Scene& scene) {
  constexpr BorderType SIDES[] = {BorderType::Top, BorderType::Left, BorderType::Right, BorderType::Bottom};
  engine::GameObject* walls = scene.CreateGameObject("Borders");
  for (BorderType side : SIDES) {
    engine::GameObject* wall = scene.CreateGameObject("Border", &walls->transform());
    wall->AddComponent<engine::BoxCollider2D>();
    auto* border = wall->AddComponent<Border>();
    border->borderType = side;
    // The followers stand on the HUD's row of menu buttons, not behind it.
    if (side == BorderType::Bottom) border->inset = HUD_BUTTON_ROW_HEIGHT;
  }
}

}  // namespace

// Components keep the addresses of members of assets and animations, so both have to outlive the
// scene's use of them. The parts returned are plain pointers, good only as long as the scene's
// objects are.
SceneParts BuildGameScene(engine::Scene& scene, Assets& assets, const GameAnimations& animations) {
  SceneParts parts;
  // First, so controls take their touches before anything else updates.
  engine::EventSystem* events = engine::ui::CreateEventSystem(scene);
  BuildCamera(scene, parts);
  // Seeded from the run's seed, apart from the conveyors' streams: a seeded run names its
  // pools the same.
  assets.dynamicPoolSO.random.Seed(engine::Random::CurrentSeed() + POOL_ID_SEED_OFFSET);
  // The record keeps room for every species, follower and perk there is.
  assets.playerPrefSO.recordRoom = {.fishes = assets.fishCollection.Array().size(),
                                    .followers = assets.followerCollection.Array().size(),
                                    .perks = assets.perkCollection.Array().size()};
  // Templates of pooled objects stay off; the pools copy them.
  engine::GameObject* templates = scene.CreateGameObject("Templates");
  parts.scenery = BuildScenery(scene, assets, &templates->transform());
  BuildInput(scene, assets, *events);
  BuildTapEffects(scene, assets, &templates->transform());
  BuildAudio(scene, assets, &templates->transform());
  BuildBorders(scene);
  BuildMenus(scene, assets, parts);
  BuildPerks(scene, assets, parts);
  BuildStoreServices(scene, assets, parts);
  BuildGameLoop(scene, assets, parts);
  // The alpaca is built in two halves: BuildAlpaca makes the objects with their bait and line,
  // BuildHudCanvas then makes the canvas and the gold counter, and only after that can WireAlpaca
  // connect the damage numbers and the coins' target.
  engine::Animator* boatAnimator = BuildAlpaca(scene, assets, animations, parts);
  BuildHudCanvas(scene, assets, parts);
  WireAlpaca(scene, assets, animations, *boatAnimator, parts, &templates->transform());
  BuildPreloader(scene, assets, parts);
  BuildStorageWatch(scene, assets);
  BuildOffers(scene, assets, parts);
  BuildFollowers(scene, assets, parts, &templates->transform());
  BuildScreens(scene, assets, parts);
  BuildBackend(scene, assets, parts);
  // One call turns off all that hangs below, whichever builder put it there; a template placed
  // elsewhere would stay on in the scene.
  templates->SetActive(false);
  return parts;
}

}  // namespace driftline
