/*
 * Builds the play screen's HUD in code. BuildHud creates a full-size root, puts the InGameUi
 * component on it and passes that component through one helper per area; each helper creates its
 * widgets under the root and stores in the component the ones it has to reach later. The helpers
 * share only the scene, the root, the assets and that component, and their positions are fixed
 * offsets from the canvas edges, so moving or resizing one area means checking its neighbours. The
 * two boss buttons call back into the component when pressed.
 */
#include "game/HudBuilder.h"

#include "engine/render/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "game/Assets.h"
#include "game/Theme.h"
#include "perks/ActivePerksItem.h"
#include "screens/InGameUi.h"

namespace driftline {

namespace ui = engine::ui;
using engine::Vector2;

namespace {

constexpr float CANVAS_WIDTH = 1242;
// The boss badge's stars end at 0.19 and begin again at 0.81 of its width.
constexpr float BOSS_ALERT_FROM = 0.2f;
constexpr float BOSS_ALERT_TO = 0.8f;
constexpr float BOSS_ALERT_SIZE = 40;

// Pins a rect at a point of its parent: anchor and pivot share the fraction.
void PinAt(engine::RectTransform* rect, Vector2 anchor, Vector2 size, Vector2 position) {
  // With anchor {1, 1} and position {-36, -80}, the rect's own top right corner lands 36 units
  // left of and 80 below its parent's top right corner.
  rect->Pin(anchor, anchor, size, position);
}

// Creates an empty, centred, single-line text that fills its parent. The parent's rect therefore
// decides place and room; to move a label, move the plate or area it sits in.
engine::Text* Label(engine::Scene& scene, const char* name, engine::Transform* parent, float fontSize,
                    engine::Color color) {
  engine::Text* text = ui::CreateText(scene, name, parent, "", fontSize);
  text->color = color;
  text->alignment = engine::TextAnchor::MiddleCenter;
  text->wrap = false;
  ui::RectOf(text->transform())->Stretch();
  return text;
}

engine::Image* Decoration(engine::Scene& scene, const char* name, engine::Transform* parent,
                          const engine::Sprite* sprite) {
  // White is the neutral tint: the art keeps its own colours.
  engine::Image* image = ui::CreateImage(scene, name, parent, engine::Color::White(), sprite);
  image->raycastTarget = false;  // taps on the water pass through decorations
  return image;
}

// A dark plate under a HUD text, so that it reads on every sky by day and night.
engine::RectTransform* Plate(engine::Scene& scene, const char* name, engine::Transform* parent, Assets& assets) {
  engine::Image* plate = Decoration(scene, name, parent, assets.SpriteAt("ui/hud_backing.svg"));
  return ui::RectOf(plate->transform());
}

// The component gets the badge image together with both pieces of art, so the badge can change its
// look between normal and boss stages without being rebuilt.
void BuildStage(engine::Scene& scene, engine::Transform* root, Assets& assets, InGameUi& hud) {
  engine::Image* badge = Decoration(scene, "StageBadge", root, assets.SpriteAt("ui/stage_badge.svg"));
  PinAt(ui::RectOf(badge->transform()), {0.5f, 1}, {420, 184}, {0, -120});
  hud.stageTextBg = badge;
  hud.normalStageTextBgSprite = assets.SpriteAt("ui/stage_badge.svg");
  hud.bossStageTextBgSprite = assets.SpriteAt("ui/stage_badge_boss.svg");
  hud.stageText = Label(scene, "StageText", &badge->transform(), 96, theme::INK);

  // Between the two stars of the boss badge's art, small enough to fit there in every language.
  engine::Text* alert = Label(scene, "BossAlert", &badge->transform(), BOSS_ALERT_SIZE, theme::LIGHT);
  // Replaces the full stretch that Label gave. On the 420-unit badge, 0.2 to 0.8 is 84 to 336,
  // which leaves 252 units for the word.
  ui::RectOf(alert->transform())->SetAnchors({BOSS_ALERT_FROM, 0}, {BOSS_ALERT_TO, 1});
  alert->SetText("BOSS");
  hud.bossAlert = &alert->gameObject();

  engine::RectTransform* sub = Plate(scene, "SubStage", root, assets);
  // The badge covers 120 to 304 units below the top edge, so this plate at 310 starts 6 units
  // under it. A taller badge needs this offset moved too.
  PinAt(sub, {0.5f, 1}, {300, 76}, {0, -310});
  hud.subStageText = Label(scene, "SubStageText", &sub->transform(), 52, theme::LIGHT);
}

// The area rect is the common parent of the boss backing, the slider, the heart and the metres
// text, so moving it moves the whole meter. The damage plate below hangs from the root instead and
// has to be moved separately.
void BuildFishMeter(engine::Scene& scene, engine::Transform* root, Assets& assets, InGameUi& hud) {
  engine::RectTransform* area = ui::CreateUiObject(scene, "FishMeterArea", root);
  PinAt(area, {0.5f, 1}, {960, 96}, {0, -400});

  engine::Image* bossBg = Decoration(scene, "BossFishMeterBg", &area->transform(),
                                     assets.SpriteAt("ui/meter_fill_boss.svg"));
  // Negative insets grow the rect past its parent: 16 units on each side turn the 960 x 96 area
  // into a 992 x 128 backing that shows as a rim around the meter.
  ui::RectOf(bossBg->transform())->Stretch(-16, -16, -16, -16);
  hud.bossFishMeterBg = &bossBg->gameObject();

  engine::Slider* meter = ui::CreateSlider(scene, "FishMeter", &area->transform());
  ui::RectOf(meter->transform())->Stretch();
  // The meter only displays a value; a player must not be able to drag it.
  meter->SetInteractable(false);
  // The track image sits on the slider's own object and is not made by Decoration, so its raycast
  // flag has to be cleared here for touches to pass through it.
  if (auto* track = meter->GetComponent<engine::Image>()) {
    track->sprite = assets.SpriteAt("ui/meter_frame.svg");
    track->raycastTarget = false;
  }
  // A slider without a fill rect or fill image is left as it is.
  if (meter->fillRect != nullptr) {
    if (auto* fill = meter->fillRect->GetComponent<engine::Image>())
      fill->sprite = assets.SpriteAt("ui/meter_fill.svg");
  }
  hud.fishMeter = meter;

  engine::Image* handle = Decoration(scene, "BossSliderHandle", &area->transform(),
                                     assets.SpriteAt("ui/icon_heart.svg"));
  // Pinned by its right edge, 40 units beyond the meter's right end. Being 110 wide, the heart
  // overlaps the last 70 units of the meter.
  PinAt(ui::RectOf(handle->transform()), {1, 0.5f}, {110, 110}, {40, 0});
  hud.bossSliderHandle = &handle->gameObject();

  engine::RectTransform* hpArea = ui::CreateUiObject(scene, "FishHp", &area->transform());
  hpArea->Stretch();
  hud.fishHpText = Label(scene, "FishHpText", &hpArea->transform(), 48, theme::LIGHT);

  engine::RectTransform* dpsArea = Plate(scene, "Dps", root, assets);
  // The meter area ends at 400 + 96 = 496 units from the top, which leaves a gap of 14 above this
  // plate.
  PinAt(dpsArea, {0.5f, 1}, {520, 72}, {0, -510});
  hud.dpsText = Label(scene, "DpsText", &dpsArea->transform(), 44, theme::LIGHT);
}

void BuildGold(engine::Scene& scene, engine::Transform* root, Assets& assets, InGameUi& hud) {
  engine::Image* icon = Decoration(scene, "GoldIcon", root, assets.SpriteAt("ui/icon_gold.svg"));
  PinAt(ui::RectOf(icon->transform()), {0, 1}, {110, 110}, {40, -80});
  engine::RectTransform* area = Plate(scene, "Gold", root, assets);
  // Icon and plate line up: the icon spans 40 to 150 across, where the plate begins, and both are
  // centred 135 units below the top (80 + 55 and 87 + 48).
  PinAt(area, {0, 1}, {300, 96}, {150, -87});
  engine::RectTransform* inset = ui::CreateUiObject(scene, "GoldInset", &area->transform());
  // Keeps the left-aligned number off the plate's ends. The inset is a rect of its own because
  // Label stretches its text over the whole parent.
  inset->Stretch(28, 20, 0, 0);
  hud.goldText = Label(scene, "GoldText", &inset->transform(), 60, theme::GOLD_TEXT);
  hud.goldText->alignment = engine::TextAnchor::MiddleLeft;
}

void BuildPerkRow(engine::Scene& scene, engine::Transform* root, InGameUi& hud) {
  engine::RectTransform* row = ui::CreateUiObject(scene, "ActivePerks", root);
  // 1242 - 80 = 1162 units starting at 40, so the row ends at 1202 and leaves the same margin of
  // 40 at both sides of the canvas.
  PinAt(row, {0, 1}, {CANVAS_WIDTH - 80, ActivePerksItem::ITEM_HEIGHT}, {40, -620});
  auto* layout = row->gameObject().AddComponent<engine::HorizontalLayoutGroup>();
  layout->spacing = 16;
  // The template lives inside the row it serves, so the holder stored here is also the template's
  // parent.
  hud.activePerksItemTemplateHolder = &row->transform();
  hud.activePerksItemTemplate = ActivePerksItem::CreateTemplate(scene, &row->transform());
}

void BuildAdPerkBar(engine::Scene& scene, engine::Transform* root, Assets& assets, InGameUi& hud) {
  engine::Image* bar = Decoration(scene, "AdPerkBar", root, assets.SpriteAt("ui/panel.svg"));
  PinAt(ui::RectOf(bar->transform()), {0.5f, 1}, {900, 170}, {0, -850});
  hud.perkBg = &bar->gameObject();

  engine::RectTransform* caption = ui::CreateUiObject(scene, "Caption", &bar->transform());
  PinAt(caption, {0.5f, 1}, {860, 70}, {0, -16});
  hud.perkDescriptionText = Label(scene, "PerkDescriptionText", &caption->transform(), 42, theme::INK);

  engine::Slider* remaining = ui::CreateSlider(scene, "PerkDurationSlider", &bar->transform());
  // The bar is 170 high. The caption takes 16 to 86 from its top and this slider, pinned 24 above
  // the bottom, takes 98 to 146, so 12 units stay free between them.
  PinAt(ui::RectOf(remaining->transform()), {0.5f, 0}, {820, 48}, {0, 24});
  remaining->SetInteractable(false);
  if (auto* track = remaining->GetComponent<engine::Image>()) track->raycastTarget = false;
  if (remaining->fillRect != nullptr) {
    if (auto* fill = remaining->fillRect->GetComponent<engine::Image>())
      fill->sprite = assets.SpriteAt("ui/meter_fill_perk.svg");
  }
  hud.perkDurationSlider = remaining;
}

// Both buttons share size, art and right margin; only the name, the label and the distance from
// the top differ. y is negative because it counts down from the top edge.
engine::Button* BossButton(engine::Scene& scene, const char* name, engine::Transform* root, Assets& assets,
                           const char* label, float y) {
  engine::Button* button = ui::CreateButton(scene, name, root, label);
  PinAt(ui::RectOf(button->transform()), {1, 1}, {300, 112}, {-36, y});
  if (auto* image = button->GetComponent<engine::Image>()) image->sprite = assets.SpriteAt("ui/button_gold.svg");
  if (auto* text = button->GetComponentInChildren<engine::Text>()) text->color = theme::GOLD_BUTTON_INK;
  return button;
}

void BuildBossButtons(engine::Scene& scene, engine::Transform* root, Assets& assets, InGameUi& hud) {
  engine::Button* skip = BossButton(scene, "BossStageButton", root, assets, "Boss", -80);
  // The listeners hold the component by reference. That works because it sits on the root under
  // which these buttons are created.
  skip->onClick.AddListener([&hud] { hud.SkipToBossStage(); });
  hud.bossStageButton = &skip->gameObject();
  // The first button covers 80 to 192 units below the top, so this one at 210 leaves a gap of 18.
  engine::Button* leave = BossButton(scene, "LeaveBossStageButton", root, assets, "Leave", -210);
  leave->onClick.AddListener([&hud] { hud.LeaveBossStage(); });
  hud.leaveBossStageButton = &leave->gameObject();
}

void BuildBossEffect(engine::Scene& scene, engine::Transform* root, Assets& assets, InGameUi& hud) {
  engine::GameObject* effect = scene.CreateGameObject("BossScreenEffect", root);
  auto* particles = effect->AddComponent<engine::ParticleSystem>();
  particles->playOnAwake = false;  // the boss look starts it
  particles->emissionRate = 6;
  // At 6 bubbles a second, each living at most 3.5 seconds, about 21 are alive at once, so the cap
  // of 24 leaves a little headroom.
  particles->maxParticles = 24;
  particles->startLifetime = {2.5f, 3.5f};
  particles->startSpeed = {0.4f, 0.8f};
  particles->shapeRadius = 2;
  particles->spreadAngle = 40;
  particles->sprite = assets.SpriteAt("particles/bubble.svg");
  hud.bossScreenEffect = particles;
}

}  // namespace

InGameUi* BuildHud(engine::Scene& scene, engine::Canvas& canvas, Assets& assets) {
  engine::RectTransform* root = ui::CreateUiObject(scene, "InGameUi", &canvas.transform());
  root->Stretch();
  // The component has to exist before the helpers run, since they write their widgets into its
  // fields. Until the last helper has returned, those fields are only partly filled.
  InGameUi* hud = AddInGameUi(root->gameObject(),
                              {.dynamicPoolSO = &assets.dynamicPoolSO,
                               .gameStateSO = &assets.gameStateSO,
                               .playerPrefSO = &assets.playerPrefSO,
                               .perkCollection = &assets.perkCollection},
                              assets.channels);
  engine::Transform* parent = &root->transform();
  BuildStage(scene, parent, assets, *hud);
  BuildFishMeter(scene, parent, assets, *hud);
  BuildGold(scene, parent, assets, *hud);
  BuildPerkRow(scene, parent, *hud);
  BuildAdPerkBar(scene, parent, assets, *hud);
  BuildBossButtons(scene, parent, assets, *hud);
  BuildBossEffect(scene, parent, assets, *hud);

  hud->localizationService = assets.localization;
  hud->SetID(&assets.menus.inGameMenuID);
  return hud;
}

}  // namespace driftline
