/*
 * Turns the authored environments into scene objects and a runtime catalogue. BuildScenery walks
 * the environment content once; for each entry it finds or makes the background picture, makes one
 * template per listed piece, and stores pointers to both in assets.environmentCollection. The
 * background and the two spawners hold the address of that same collection, so what the loop fills
 * is what they read. Assets must therefore outlive the objects built here, and the templates must
 * live as long as the catalogue that points at them.
 */
#include "game/SceneryBuilder.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/Random.h"
#include "engine/scene/Scene.h"
#include "game/Assets.h"
#include "game/EnvironmentContent.h"
#include "primitives/Listen.h"
#include "scenery/Backdrop.h"
#include "scenery/BackdropBackground.h"
#include "scenery/BackdropBackgroundItem.h"
#include "scenery/BackdropSpawner.h"

namespace driftline {

namespace {

using BackdropType = EnvironmentCollection::BackdropType;

// Half-size art: scaled to the full 10-unit height.
constexpr float BACKGROUND_SCALE = 1.19f;
constexpr int BACKGROUND_ORDER = -100;
constexpr int CLOUD_ORDER = -90;  // over the sky, behind everything else
constexpr int WAVE_ORDER = 12;  // over the hull's waterline, under the line and bobber
// The row starts just past the right edge and reaches 7 units left of it: the screen is
// covered as soon as a row is laid, and pieces come into view from the left.
constexpr int FIRST_X_POSITION = 3;
constexpr float SPAWN_DISTANCE = 10;

// Finds or makes the picture for a background file, matched by file name, so environments naming
// the same file share one picture and one ID. The returned address points into
// assets.backgroundIDs and is kept by both the item and the environment, so that container must
// not move its elements when it grows.
const StringVariable* BackgroundItem(engine::Scene& scene, Assets& assets, BackdropBackground& background,
                                     const std::string& file) {
  for (BackdropBackgroundItem* item : background.backdropBackgroundItem) {
    if (item->ID() == file) return item->id;
  }
  const StringVariable* id = &assets.backgroundIDs.emplace_back(file);
  engine::GameObject* picture = scene.CreateGameObject("Background", &background.transform());
  picture->AddComponent<engine::SpriteRenderer>(assets.SpriteAt(file), BACKGROUND_ORDER);
  picture->transform().SetLocalScale({BACKGROUND_SCALE, BACKGROUND_SCALE, 1});
  picture->AddComponent<BackdropBackgroundItem>()->id = id;
  // The first picture stands until the first stage picks the environment's.
  picture->SetActive(background.backdropBackgroundItem.empty());
  // Pushed after the activity test above: in the other order the list would never be empty there,
  // and even the first picture would start hidden.
  background.backdropBackgroundItem.push_back(picture->GetComponent<BackdropBackgroundItem>());
  return id;
}

// The result points at a component in the scene and the catalogue keeps that pointer, so
// destroying the piece would leave its entry dangling.
const Backdrop* PieceTemplate(engine::Scene& scene, Assets& assets, engine::Transform* templates, BackdropType type,
                              const BackdropPieceContent& content) {
  engine::GameObject* piece = scene.CreateGameObject(type == BackdropType::Cloud ? "Cloud" : "Wave", templates);
  piece->AddComponent<engine::SpriteRenderer>(assets.SpriteAt(content.spriteFile),
                                              type == BackdropType::Cloud ? CLOUD_ORDER : WAVE_ORDER);
  auto* backdrop = piece->AddComponent<Backdrop>();
  backdrop->movingRate = content.movingRate;
  return backdrop;
}

// Copies one authored environment into its catalogue form, replacing file names with what the
// scene holds for them. Unlike backgrounds, pieces are not shared: a sprite file listed twice
// gives two templates, each with its own moving rate.
EnvironmentCollection::Environment Environment(engine::Scene& scene, Assets& assets, engine::Transform* templates,
                                               BackdropBackground& background, const EnvironmentContent& content) {
  EnvironmentCollection::Environment environment;
  environment.fishLocation = content.fishLocation;
  environment.timeOfDay = content.timeOfDay;
  environment.backgroundID = BackgroundItem(scene, assets, background, content.backgroundFile);
  for (const BackdropContent& kind : content.backdrops) {
    EnvironmentCollection::BackdropClass backdrop;
    backdrop.backdropType = kind.backdropType;
    backdrop.backdropDistance = kind.backdropDistance;
    backdrop.distanceSpread = kind.distanceSpread;
    backdrop.randomMinHeight = kind.randomMinHeight;
    backdrop.randomMaxHeight = kind.randomMaxHeight;
    for (const BackdropPieceContent& piece : kind.templates)
      backdrop.backdropTypeTemplates.push_back(PieceTemplate(scene, assets, templates, kind.backdropType, piece));
    environment.backdrops.push_back(std::move(backdrop));
  }
  return environment;
}

// Adding the type's value to the seed makes the two spawners draw from different seeds; the extra
// 1 keeps a type of value 0 off the run's own seed.
BackdropSpawner* Spawner(engine::Scene& scene, Assets& assets, const char* name, BackdropType type) {
  BackdropSpawner* spawner = AddBackdropSpawner(*scene.CreateGameObject(name),
                                                {.dynamicPoolSO = &assets.dynamicPoolSO,
                                                 .gameStateSO = &assets.gameStateSO,
                                                 .environmentCollection = &assets.environmentCollection},
                                                assets.channels);
  spawner->backdropType = type;
  spawner->firstXPosition = FIRST_X_POSITION;
  spawner->spawnDistance = SPAWN_DISTANCE;
  // Seeded from the run's seed, so a seeded run shows the same sky.
  spawner->random.Seed(engine::Random::CurrentSeed() + static_cast<std::uint32_t>(type) + 1);
  return spawner;
}

}  // namespace

SceneryParts BuildScenery(engine::Scene& scene, Assets& assets, engine::Transform* templates) {
  SceneryParts parts;
  engine::GameObject* backgrounds = scene.CreateGameObject("Backgrounds");
  parts.background = backgrounds->AddComponent<BackdropBackground>();
  parts.background->gameStateSO = &assets.gameStateSO;
  parts.background->environmentCollection = &assets.environmentCollection;

  // Emptied first, so building again over the same assets replaces the catalogue instead of
  // appending to entries that point into an earlier scene.
  assets.environmentCollection.environments.clear();
  for (const EnvironmentContent& content : assets.environmentContent) {
    assets.environmentCollection.environments.push_back(
        Environment(scene, assets, templates, *parts.background, content));
  }
  Listen(assets.channels.initStageEvent, parts.background, &BackdropBackground::SetBackground);
  parts.cloudSpawner = Spawner(scene, assets, "CloudSpawner", BackdropType::Cloud);
  parts.waveSpawner = Spawner(scene, assets, "WaveSpawner", BackdropType::Wave);
  return parts;
}

}  // namespace driftline
